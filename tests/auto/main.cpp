/*
 * Runs the suite off the main thread, which serves messages meanwhile.
 */
#include "tests/commun/BoucleMessages.h"

int main(int argc, char** argv)
{
    return essai::executerAvecBoucle(argc, argv);
}
