#include "tests/commun/BoucleMessages.h"
#include "tests/commun/FauxAnalyseur.h"

// The main thread is the message thread (see BoucleMessages.h); the ports are chosen before any
// member reads them.
int main(int argc, char** argv)
{
    FauxAnalyseur::choisirPremierPort();
    return essai::executerSurFilMessages(argc, argv);
}
