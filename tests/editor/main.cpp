#include "tests/commun/BoucleMessages.h"
#include "tests/commun/FauxAnalyseur.h"

// The main thread is the message thread (see BoucleMessages.h), with the framework's GUI
// initialised for the whole run; the link's ports are chosen before any instance reads them.
int main(int argc, char** argv)
{
    FauxAnalyseur::choisirPremierPort();
    return essai::executerSurFilMessages(argc, argv);
}
