// The user's settings file: where it lives, that it is replaced in one step, and that whatever
// bytes it holds, a reader gets either what was written or the defaults.
#include "plugin/ReglagesUtilisateur.h"
#include "tests/commun/DossierConfiguration.h"

#include <gtest/gtest.h>

namespace
{
using essai::DossierConfiguration;

ReglagesUtilisateur lus(const juce::MemoryBlock& b)
{
    return ReglagesUtilisateur::lire(b.getData(), b.getSize());
}
} // namespace

TEST(ReglagesUtilisateur, WhatIsWrittenIsReadBackFromTheConfigurationFolder)
{
    DossierConfiguration d;
    const auto fichier = ReglagesUtilisateur::fichierParDefaut();
    EXPECT_EQ(fichier, d.dossier.getChildFile("Ondeval/reglages"));
    EXPECT_EQ(ReglagesUtilisateur::charger(), ReglagesUtilisateur{}) << "no file yet";

    for (const ReglagesUtilisateur r : {ReglagesUtilisateur{1.5, ReglagesUtilisateur::sombre},
                                        ReglagesUtilisateur{0.75, ReglagesUtilisateur::clair},
                                        ReglagesUtilisateur{0.0, ReglagesUtilisateur::automatique},
                                        ReglagesUtilisateur{1.8333, ReglagesUtilisateur::automatique}})
    {
        ASSERT_TRUE(r.enregistrer());
        EXPECT_EQ(ReglagesUtilisateur::charger(), r) << r.ecrire();
    }
    // Written beside, then renamed: nothing else is left in the folder.
    EXPECT_EQ(fichier.getParentDirectory().findChildFiles(juce::File::findFilesAndDirectories, false, "*",
                                                          juce::File::FollowSymlinks::no).size(),
              1);

    // The XDG rule: a relative value is ignored for the home folder's.
    setenv("XDG_CONFIG_HOME", "relatif", 1);
    EXPECT_EQ(ReglagesUtilisateur::fichierParDefaut(),
              juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config/Ondeval/reglages"));
}

TEST(ReglagesUtilisateur, AFileThatDoesNotReadLeavesTheDefaults)
{
    juce::MemoryBlock aleatoire(3000);
    juce::Random hasard(26);
    hasard.fillBitsRandomly(aleatoire.getData(), aleatoire.getSize());
    juce::String enorme = "echelle=1.5\ntheme=sombre\n";
    while (enorme.length() <= static_cast<int>(ReglagesUtilisateur::OCTETS_MAX)) enorme << "# " << enorme;
    const juce::MemoryBlock nul("echelle=1.5\0\ntheme=sombre\0", 26);
    const struct
    {
        const char* nom;
        juce::MemoryBlock octets;
    } cas[] = {
        {"empty", {}},
        {"random bytes", aleatoire},
        {"huge", juce::MemoryBlock(enorme.toRawUTF8(), enorme.getNumBytesAsUTF8())},
        {"wrong types", juce::MemoryBlock("echelle=sombre\ntheme=2\n", 23)},
        {"out of range", juce::MemoryBlock("echelle=2.5\ntheme=noir\n", 23)},
        {"not finite", juce::MemoryBlock("echelle=nan\necheLLe=1.5\n", 24)},
        {"trailing text", juce::MemoryBlock("echelle=1.5x\ntheme=sombres\n", 27)},
        {"NUL bytes", nul},
        {"JSON", juce::MemoryBlock("{\"echelle\": 1.5, \"theme\": \"sombre\"}", 35)},
    };
    DossierConfiguration d;
    const auto fichier = ReglagesUtilisateur::fichierParDefaut();
    ASSERT_TRUE(fichier.getParentDirectory().createDirectory());
    for (const auto& c : cas)
    {
        EXPECT_EQ(lus(c.octets), ReglagesUtilisateur{}) << c.nom;
        ASSERT_TRUE(fichier.replaceWithData(c.octets.getData(), c.octets.getSize())) << c.nom;
        EXPECT_EQ(ReglagesUtilisateur::charger(), ReglagesUtilisateur{}) << c.nom;
    }
    // A folder where the file should be.
    fichier.deleteFile();
    ASSERT_TRUE(fichier.createDirectory());
    EXPECT_EQ(ReglagesUtilisateur::charger(), ReglagesUtilisateur{});
    EXPECT_FALSE((ReglagesUtilisateur{1.5, ReglagesUtilisateur::clair}.enregistrer()));

    // What reads is kept beside what does not, and blanks and CRLF line ends do not matter.
    EXPECT_EQ(lus(juce::MemoryBlock("theme = clair\r\nechelle=deux\r\n", 30)),
              (ReglagesUtilisateur{0.0, ReglagesUtilisateur::clair}));
}
