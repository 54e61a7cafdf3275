#include "tests/commun/BoucleMessages.h"
#include "tests/commun/FauxAnalyseur.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The framework's first Desktop closes a descriptor twice (see Membre::ouvertures): made before any
// test, so that no fake analyser's thread opens one meanwhile.
struct Bureau : ::testing::Environment
{
    void SetUp() override { juce::Desktop::getInstance(); }
};
} // namespace

// The main thread is the message thread (see BoucleMessages.h), with the framework's GUI
// initialised for the whole run; the link's ports are chosen before any instance reads them.
// The user's presets and settings live in folders of the run's own, never the real home's.
int main(int argc, char** argv)
{
    FauxAnalyseur::choisirPremierPort();
    char modele[] = "/tmp/ondeval-editeur-XXXXXX";
    if (mkdtemp(modele) == nullptr) return 1;
    setenv("XDG_DATA_HOME", modele, 1);
    setenv("XDG_CONFIG_HOME", juce::File(modele).getChildFile("config").getFullPathName().toRawUTF8(), 1);
    ::testing::AddGlobalTestEnvironment(new Bureau);
    const int statut = essai::executerSurFilMessages(argc, argv);
    juce::File(modele).deleteRecursively();
    return statut;
}
