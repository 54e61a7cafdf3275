// The renderer's saved-state and track options, run as a user would.
#include "tests/commun/EtatsPieges.h"
#include "tests/commun/Lanceur.h"

#include <gtest/gtest.h>

namespace
{
juce::String ligne(const juce::String& sortie, const juce::String& id)
{
    // The added space makes the whole id match: "mix" doesn't pick up a line whose id merely
    // starts with those letters. With no match the result is empty, which fails the endsWith
    // checks of the caller.
    for (const auto& l : juce::StringArray::fromLines(sortie))
        if (l.startsWith(id + " ")) return l;
    return {};
}

class RenduEtat : public essai::DossierEssai
{
protected:
    RenduEtat() : DossierEssai("ondeval-etat") {}
};
} // namespace

TEST_F(RenduEtat, ASavedStateIsRestoredAndSetAppliesOnTop)
{
    const auto etat = dossier.getChildFile("etat.bin");
    const auto r1 = essai::lancerRendu({"--set", "mix=30", "--set", "mode=Phaser", "--track", "Basse",
                                        "--save-state", etat.getFullPathName(), "--list-params"});
    ASSERT_EQ(r1.statut, 0) << r1.sortie;
    juce::MemoryBlock bloc;
    ASSERT_TRUE(etat.loadFileAsData(bloc));
    // Nine bytes are the frame alone: four of magic, four of length and one at the end. More than
    // that means there is some text inside.
    ASSERT_GT(bloc.getSize(), 9u);
    EXPECT_EQ(juce::String(static_cast<const char*>(bloc.getData()), 4), "VC2!");

    // mix and mode can only come from the file here, and depth from the --set given after it.
    const auto r2 =
        essai::lancerRendu({"--state", etat.getFullPathName(), "--set", "depth=20", "--list-params"});
    ASSERT_EQ(r2.statut, 0) << r2.sortie;
    EXPECT_TRUE(ligne(r2.sortie, "mix").endsWith("30 %")) << ligne(r2.sortie, "mix");
    EXPECT_TRUE(ligne(r2.sortie, "mode").endsWith("Phaser")) << ligne(r2.sortie, "mode");
    EXPECT_TRUE(ligne(r2.sortie, "depth").endsWith("20 %")) << ligne(r2.sortie, "depth");
}

TEST_F(RenduEtat, AnUnreadableStateFileFailsOnOneLine)
{
    const auto texte = dossier.getChildFile("texte.bin");
    texte.replaceWithText("not a state");
    const struct
    {
        juce::StringArray arguments;
        const char* attendu;
    } cas[] = {
        {{"--state", dossier.getChildFile("absent.bin").getFullPathName(), "--list-params"}, "no such file"},
        {{"--state", texte.getFullPathName(), "--list-params"}, "not a saved Ondeval state"},
        {{"--save-state", dossier.getChildFile("absent/etat.bin").getFullPathName(), "--list-params"},
         "no such directory"},
        {{"--state"}, "--state needs a value"},
    };
    for (const auto& c : cas)
    {
        const auto r = essai::lancerRendu(c.arguments);
        EXPECT_EQ(r.statut, 2) << c.arguments.joinIntoString(" ");
        EXPECT_TRUE(r.sortie.contains(c.attendu)) << r.sortie;
        // trim removes the closing newline, so one that is still found means a second line was
        // printed.
        EXPECT_EQ(r.sortie.trim().indexOfChar('\n'), -1) << r.sortie;
    }
}

TEST_F(RenduEtat, ATrappedOrUnrestorableStateIsRefusedAndARestorableOneIsRestored)
{
    const auto etat = dossier.getChildFile("etat.bin");
    // This listing is also the reference that each restorable case must reproduce below.
    const auto source = essai::lancerRendu(
        {"--set", "mix=30", "--set", "mode=Phaser", "--save-state", etat.getFullPathName(), "--list-params"});
    ASSERT_EQ(source.statut, 0) << source.sortie;
    juce::MemoryBlock bloc;
    ASSERT_TRUE(etat.loadFileAsData(bloc));
    // Takes the bare state text out of its frame by skipping the eight leading bytes and dropping
    // the last one: a file of 109 bytes leaves 100.
    const std::string valide(static_cast<const char*>(bloc.getData()) + 8, bloc.getSize() - 9);

    struct Cas
    {
        std::string nom, octets;
        bool restaure;
    };
    std::vector<Cas> cas;
    for (const auto& c : essai::etatsPieges(valide))
        cas.push_back({c.nom, essai::blocEtat(c.texte), c.restaure});
    // The right magic and nothing the plug-in could restore after it.
    cas.push_back({"garbage after the magic", essai::blocEtat(std::string(200, '\x7f')), false});
    // The length is stored low byte first, so ff ff ff 7f reads as 0x7fffffff, far more than the
    // 200 bytes that follow.
    cas.push_back({"garbage with a length of 0x7fffffff",
                   "VC2!" + std::string("\xff\xff\xff\x7f", 4) + std::string(200, '\x7f'), false});
    // The text itself is valid, so only the stored length can cause the refusal. The zeros are
    // built with a count because a plain literal would end at the first one.
    cas.push_back({"a stored length of 0", "VC2!" + std::string(4, '\0') + valide, false});
    for (const auto& c : cas)
    {
        const auto fichier = dossier.getChildFile("piege.bin");
        // Overwrites the same file for each case, and passes the size explicitly because the bytes
        // may contain zeros.
        ASSERT_TRUE(fichier.replaceWithData(c.octets.data(), c.octets.size()));
        const auto r = essai::lancerRendu({"--state", fichier.getFullPathName(), "--list-params"});
        if (c.restaure)
        {
            EXPECT_EQ(r.statut, 0) << c.nom << ": " << r.sortie;
            // Compares the whole listing, so a parameter that came back with another displayed
            // value fails too, not just mix or mode.
            EXPECT_EQ(r.sortie, source.sortie) << c.nom;
        }
        else
        {
            EXPECT_EQ(r.statut, 2) << c.nom << ": " << r.sortie;
            EXPECT_TRUE(r.sortie.contains("not a saved Ondeval state")) << c.nom << ": " << r.sortie;
        }
    }
}
