// Runs the built renderer as a user would and checks its files, messages and exit statuses.
#include "tests/commun/Lanceur.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Each test gets its inputs from ecrireWav and renders into the same `dossier`, where it then
// looks for the output or for its absence.
class Rendu : public essai::DossierEssai
{
protected:
    Rendu() : DossierEssai("ondeval-rendu") {}

    // Channel c follows 0.5 * sin(0.01 * (i + 1) * (c + 1)), so the channels differ and a swap
    // between them shows. A failed write is recorded, but the path is still returned.
    juce::File ecrireWav(const juce::String& nom, int canaux, int longueur, double frequence = 48000.0)
    {
        const auto f = dossier.getChildFile(nom);
        juce::AudioBuffer<float> b(canaux, longueur);
        for (int c = 0; c < canaux; ++c)
            for (int i = 0; i < longueur; ++i)
                b.setSample(c, i, static_cast<float>(0.5 * std::sin(0.01 * (i + 1) * (c + 1))));
        EXPECT_TRUE(essai::ecrireWav(f, b, frequence));
        return f;
    }
};
} // namespace

TEST_F(Rendu, BadInputFailsWithOneLineAndNoFile)
{
    // This file is valid, so the rows that use it can only fail for their option or their output
    // path.
    const auto stereo = ecrireWav("in.wav", 2, 4800).getFullPathName();
    const auto troisCanaux = ecrireWav("trois.wav", 3, 480).getFullPathName();
    const auto texte = dossier.getChildFile("texte.wav");
    texte.replaceWithText("not audio");
    const auto sortie = dossier.getChildFile("out.wav").getFullPathName();

    // `attendu` has to appear somewhere in the message; the rest of the line is not checked.
    struct Cas
    {
        juce::StringArray arguments;
        const char* attendu;
    };
    const Cas cas[] = {
        {{dossier.getChildFile("absent.wav").getFullPathName(), sortie}, "no such file"},
        {{texte.getFullPathName(), sortie}, "not a readable audio file"},
        {{troisCanaux, sortie}, "3 channels"},
        {{"--set", "profondeur=50", stereo, sortie}, "valid: mode, sync, rate"},
        {{"--set", "mix=150", stereo, sortie}, "range 0 to 100"},
        {{"--set", "mode=Vibrato", stereo, sortie}, "valid: Chorus, Flanger, Phaser, Doubler"},
        {{"--signature", "7-8", stereo, sortie}, "--signature"},
        {{"--signature", "0/4", stereo, sortie}, "--signature"},
        {{"--at", "soon", "mix=10", stereo, sortie}, "--at"},
        {{"--at", "-1", "mix=10", stereo, sortie}, "--at"},
        {{"--at", "1", "mix=101", stereo, sortie}, "range 0 to 100"},
        {{"--block", "0", stereo, sortie}, "--block"},
        {{stereo, dossier.getChildFile("absent/out.wav").getFullPathName()}, "cannot write"},
        {{stereo}, "IN and OUT"},
    };
    for (const auto& c : cas)
    {
        const auto r = essai::lancerRendu(c.arguments);
        // Status 2 is expected for bad options and bad files alike.
        EXPECT_EQ(r.statut, 2) << c.arguments.joinIntoString(" ");
        EXPECT_TRUE(r.sortie.contains(c.attendu)) << r.sortie;
        // Once the final line break is trimmed, any other one would mean that the message runs
        // over several lines.
        EXPECT_EQ(r.sortie.trim().indexOfChar('\n'), -1) << r.sortie;
        EXPECT_FALSE(juce::File(sortie).exists()) << c.arguments.joinIntoString(" ");
    }
    // This also finds files that only have "out" in their names, such as an unfinished output left
    // beside the target.
    EXPECT_EQ(dossier.findChildFiles(juce::File::findFiles, false, "*out*").size(), 0);
}

TEST_F(Rendu, MixZeroRendersTheInputUnchanged)
{
    for (const int canaux : {1, 2})
    {
        const auto entree = ecrireWav("in.wav", canaux, 10000, 44100.0);
        const auto sortie = dossier.getChildFile("out.wav");
        // The block size of 333 leaves 10 input samples after 30 full blocks, so the passage from
        // input to tail happens in the middle of a block.
        const auto r =
            essai::lancerRendu({"--set", "mix=0", "--set", "mode=Flanger", "--block", "333", "--tail", "0.5",
                                entree.getFullPathName(), sortie.getFullPathName()});
        ASSERT_EQ(r.statut, 0) << r.sortie;
        double frequence = 0;
        const auto a = essai::lireAudio(entree), b = essai::lireAudio(sortie, &frequence);
        EXPECT_EQ(frequence, 44100.0);
        ASSERT_EQ(b.getNumChannels(), canaux);
        // The 0.5 s tail at 44100 Hz adds 22050 samples.
        ASSERT_EQ(b.getNumSamples(), 10000 + 22050);
        for (int c = 0; c < canaux; ++c)
        {
            // No tolerance is given: at zero mix each sample must come out bit for bit where it
            // went in.
            for (int i = 0; i < 10000; ++i) ASSERT_EQ(a.getSample(c, i), b.getSample(c, i)) << c << " " << i;
            EXPECT_EQ(b.getMagnitude(c, 10000, 22050), 0.0f);
        }
    }
}

TEST_F(Rendu, DefaultTailFollowsTheSettings)
{
    const auto entree = ecrireWav("in.wav", 2, 4800);
    const auto sortie = dossier.getChildFile("out.wav");
    // Phaser at -95 % feedback rings for 3.435 s.
    const auto r = essai::lancerRendu({"--set", "mode=Phaser", "--set", "feedback=-95", "--bypass",
                                       entree.getFullPathName(), sortie.getFullPathName()});
    ASSERT_EQ(r.statut, 0) << r.sortie;
    // The expected length is 4800 + 164880 = 169680 samples, even though --bypass is on; the
    // margin of 1 covers the rounding of the tail.
    EXPECT_NEAR(essai::lireAudio(sortie).getNumSamples(), 4800 + 3.435 * 48000, 1.0);
}

TEST_F(Rendu, ListsTheParametersWithHostTexts)
{
    const auto r = essai::lancerRendu({"--list-params", "--set", "sortie=1.5", "--set", "note=1 bar"});
    ASSERT_EQ(r.statut, 0) << r.sortie;
    juce::StringArray lignes;
    lignes.addLines(r.sortie.trim());
    // The parameters take indices 1 to 15, in the order that puts mode, sync and rate first.
    ASSERT_EQ(lignes.size(), 16);
    EXPECT_TRUE(lignes[3].startsWith("rate") && lignes[3].contains("0.80 Hz")) << lignes[3];
    EXPECT_TRUE(lignes[15].contains("+1.5 dB")) << lignes[15];
    EXPECT_TRUE(lignes[4].contains("1 bar")) << lignes[4];
    EXPECT_TRUE(lignes[12].contains("12000 Hz")) << lignes[12];
}

TEST_F(Rendu, AutomationAppliesAtTheFirstBlockAtOrAfterItsTime)
{
    // Output gain jumps from 0 dB to -12 dB at 0.1 s = 4800 samples, i.e. at the block starting at 5000.
    const auto entree = ecrireWav("in.wav", 2, 9600);
    const auto sortie = dossier.getChildFile("out.wav");
    // A mix of zero leaves the output gain as the only difference between the two files.
    const auto r = essai::lancerRendu({"--set", "mix=0", "--block", "1000", "--tail", "0", "--at", "0.1",
                                       "sortie=-12", entree.getFullPathName(), sortie.getFullPathName()});
    ASSERT_EQ(r.statut, 0) << r.sortie;
    const auto a = essai::lireAudio(entree), b = essai::lireAudio(sortie);
    // 0.1 s falls inside the block from 4000 to 4999, which keeps its old gain to its last sample.
    // At 9000 the gain is heading for about 0.25, so the limit of 0.5 leaves room for the glide.
    EXPECT_EQ(b.getSample(0, 4999), a.getSample(0, 4999));
    // The gain then glides down (smoothed), so it has left unity right after the block start.
    EXPECT_LT(std::abs(b.getSample(0, 9000)), std::abs(a.getSample(0, 9000)) * 0.5f);
}
