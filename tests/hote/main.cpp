#include "tests/commun/BoucleMessages.h"
#include "tests/editor/ToleranceX11.h"
#include "tests/hote/Hote.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
// The formats live for the whole run, opened and closed on the message thread; editors open real
// windows on a display without a window manager.
class Formats : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(essai::surMessages(
            []
            {
                essai::tolererErreursX11();
                hote::ouvrirFormats();
            }));
    }
    void TearDown() override
    {
        essai::surMessages([] { hote::fermerFormats(); });
    }
};
} // namespace

// The framework's LV2 hosting finds plug-ins by URI in ~/.lv2 and the system folders only, the
// first bundle found winning. The run gets a home of its own whose .lv2 links to the built bundle,
// so that the bundle under test is loaded, never an installed copy. The main thread runs the
// message loop; the tests run on another thread, which plays the audio thread.
int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    char modele[] = "/tmp/ondeval-hote-XXXXXX";
    if (mkdtemp(modele) == nullptr) return 1;
    const fs::path maison(modele);
    std::error_code erreur;
    fs::create_directory(maison / ".lv2", erreur);
    if (!erreur) fs::create_directory_symlink(ONDEVAL_LV2_DIR, maison / ".lv2" / "Ondeval.lv2", erreur);
    if (erreur)
    {
        std::fprintf(stderr, "cannot link the LV2 bundle under %s: %s\n", modele, erreur.message().c_str());
        return 1;
    }
    setenv("HOME", modele, 1);
    // The user's presets too: the renderer the tests run writes them there.
    setenv("XDG_DATA_HOME", (maison / ".local" / "share").c_str(), 1);
    // And the user's settings, which the window reads.
    setenv("XDG_CONFIG_HOME", (maison / ".config").c_str(), 1);

    ::testing::AddGlobalTestEnvironment(new Formats);
    const int statut = essai::executerAvecBoucle(argc, argv);
    fs::remove_all(maison, erreur); // removes the link, not the bundle
    return statut;
}
