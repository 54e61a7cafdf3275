// The renderer's factory presets: listed as hosts list them, each the same render as its values
// set one by one, --state and --set on top, and none that clips.
#include "engine/Prereglages.h"
#include "plugin/Parametres.h"
#include "tests/commun/Lanceur.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
namespace P = modulation::parametre;

class RenduPrereglages : public essai::DossierEssai
{
protected:
    RenduPrereglages() : DossierEssai("ondeval-prereglages") {}

    // --set of every value of the preset, as a user would type them.
    static juce::StringArray reglages(const modulation::Valeurs& v)
    {
        juce::StringArray a;
        for (std::size_t i = 0; i < v.size(); ++i)
        {
            // Kinds other than reel go out as whole numbers, so a choice is sent by its index, not
            // its name: 3.0 becomes "3", while a reel 0.25 becomes "0.2500". A reel preset value
            // with more than four decimals would be rounded here and could break the byte-for-byte
            // comparison below.
            const bool entier = modulation::PARAMETRES[i].genre != modulation::Genre::reel;
            const auto texte = entier ? juce::String(juce::roundToInt(v[i])) : juce::String(v[i], 4);
            a.addArray({"--set", juce::String(IDS_PARAMETRES[i]) + "=" + texte});
        }
        return a;
    }

    // The samples of a render, or empty with the failure recorded.
    juce::AudioBuffer<float> rendre(juce::StringArray arguments, const juce::File& entree, const juce::String& nom)
    {
        const auto sortie = dossier.getChildFile(nom);
        // The list is taken by value, so the caller's copy stays as it was. Every render gets the
        // same tempo, transport and tail, which leaves the caller's own options as the only
        // difference between two renders of one input.
        arguments.addArray({"--tempo", "96", "--play", "--tail", "0.2", entree.getFullPathName(),
                            sortie.getFullPathName()});
        const auto r = essai::lancerRendu(arguments);
        // EXPECT, because a fatal assertion can't be used in a function that returns a value. The
        // read below still runs after a failure.
        EXPECT_EQ(r.statut, 0) << arguments.joinIntoString(" ") << "\n" << r.sortie;
        return essai::lireAudio(sortie);
    }

    // The demo's source at -6 dBFS peak.
    juce::File sourceDemo()
    {
        const auto brut = dossier.getChildFile("exemple.wav");
        const auto r = essai::lancer(ONDEVAL_EXEMPLE, {brut.getFullPathName()}, essai::Erreurs::avecLaSortie, 60000);
        EXPECT_EQ(r.statut, 0) << r.sortie;
        auto b = essai::lireAudio(brut);
        const float crete = b.getMagnitude(0, b.getNumSamples());
        EXPECT_GT(crete, 0.0f);
        // The gain is the target over the measured peak: -6 dB is about 0.501, so a peak of 0.8
        // gives 0.501 / 0.8, about 0.626.
        b.applyGain(juce::Decibels::decibelsToGain(-6.0f) / crete);
        const auto f = dossier.getChildFile("source.wav");
        EXPECT_TRUE(essai::ecrireWav(f, b, 48000.0));
        return f;
    }
};

// Compares bits, with no tolerance: even 0.0 and -0.0 count as different. Two empty buffers with
// the same channel count are identical, so callers have to check the length separately.
bool identiques(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Has to come first: memcmp reads a's length from both buffers and would run past the end of a
    // shorter b.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples()) return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp(a.getReadPointer(c), b.getReadPointer(c), sizeof(float) * static_cast<size_t>(a.getNumSamples())) != 0)
            return false;
    return true;
}
} // namespace

TEST_F(RenduPrereglages, ListsDefaultThenEveryPresetWithItsMode)
{
    // Errors are kept apart so that the output can be compared as a whole.
    const auto r = essai::lancerRendu({"--list-presets"}, essai::Erreurs::aPart);
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    // Default isn't in PREREGLAGES, so its line is written by hand. The others follow in table
    // order, name and mode parted by a tab, with the preset's float mode value cast to an index
    // into the mode names.
    juce::StringArray attendu{"Default\tChorus"};
    for (const auto& pr : modulation::PREREGLAGES)
        attendu.add(juce::String::fromUTF8(pr.nom) + "\t" +
                    modulation::NOMS_MODES[static_cast<std::size_t>(pr.valeurs[P::mode])]);
    EXPECT_EQ(r.sortie, attendu.joinIntoString("\n") + "\n");
}

TEST_F(RenduPrereglages, UnknownNameFailsWithTheNames)
{
    const auto entree = dossier.getChildFile("in.wav");
    juce::AudioBuffer<float> b(2, 480);
    b.clear();
    ASSERT_TRUE(essai::ecrireWav(entree, b, 48000.0));
    const auto sortie = dossier.getChildFile("out.wav");
    // A shortened name, another letter case and a trailing space: a near match must not be
    // accepted.
    for (const char* nom : {"Jet", "jet lent", "Jet lent "})
    {
        const auto r = essai::lancerRendu({"--preset", nom, entree.getFullPathName(), sortie.getFullPathName()});
        EXPECT_EQ(r.statut, 2) << nom;
        EXPECT_TRUE(r.sortie.contains("unknown preset '" + juce::String(nom) + "'")) << r.sortie;
        for (const auto& pr : modulation::PREREGLAGES)
            EXPECT_TRUE(r.sortie.contains(juce::String::fromUTF8(pr.nom))) << pr.nom;
        // The path is the same for all three names, so a file left by any of them would show here.
        EXPECT_FALSE(sortie.exists());
    }
}

TEST_F(RenduPrereglages, APresetRendersAsItsValuesSetOneByOne)
{
    // A short stretch of the demo's source: every mode, the synced Phaser among them.
    const auto source = sourceDemo();
    auto b = essai::lireAudio(source);
    // Keeps the first 24000 frames, half a second at 48 kHz.
    b.setSize(2, 24000, true);
    const auto entree = dossier.getChildFile("court.wav");
    ASSERT_TRUE(essai::ecrireWav(entree, b, 48000.0));

    for (const auto* pr : {&modulation::PREREGLAGES[2], &modulation::PREREGLAGES[4], &modulation::PREREGLAGES[10],
                           &modulation::PREREGLAGES[12], &modulation::PREREGLAGES[14]})
    {
        const auto nom = juce::String::fromUTF8(pr->nom);
        SCOPED_TRACE(nom);
        const auto parNom = rendre({"--preset", nom}, entree, "nom.wav");
        const auto parValeurs = rendre(reglages(pr->valeurs), entree, "valeurs.wav");
        // Longer than the input because of the 0.2 s tail, 9600 frames at 48 kHz. This also keeps
        // two empty reads from passing as identical.
        ASSERT_GT(parNom.getNumSamples(), 24000);
        EXPECT_TRUE(identiques(parNom, parValeurs));
        // --set applies on top of the preset.
        const auto dessus = rendre({"--preset", nom, "--set", "mix=80", "--set", "largeur=20"}, entree, "dessus.wav");
        auto valeurs = reglages(pr->valeurs);
        valeurs.addArray({"--set", "mix=80", "--set", "largeur=20"});
        EXPECT_TRUE(identiques(dessus, rendre(valeurs, entree, "valeurs2.wav")));
        // Shows that the overrides reach the sound. A preset picked for this loop therefore can't
        // already hold mix 80 and largeur 20.
        EXPECT_FALSE(identiques(dessus, parNom));
    }

    // A saved state applies on top of the preset: it holds every value, so the preset is gone.
    const auto etat = dossier.getChildFile("etat.bin");
    // --list-params lets the state be saved without rendering anything.
    const auto& jet = modulation::PREREGLAGES[10];
    ASSERT_TRUE(essai::lancerRendu({"--list-params", "--preset", juce::String::fromUTF8(jet.nom), "--save-state",
                                    etat.getFullPathName()})
                    .statut == 0);
    // Default is named on purpose: if the state were ignored, the left side would be the Default
    // sound and differ from the preset's.
    EXPECT_TRUE(identiques(rendre({"--preset", "Default", "--state", etat.getFullPathName()}, entree, "etat.wav"),
                           rendre({"--preset", juce::String::fromUTF8(jet.nom)}, entree, "jet.wav")));
}

TEST_F(RenduPrereglages, NoPresetClipsTheDemoSourceAtMinusSixDecibels)
{
    const auto source = sourceDemo();
    for (const auto& pr : modulation::PREREGLAGES)
    {
        const auto nom = juce::String::fromUTF8(pr.nom);
        const auto b = rendre({"--preset", nom}, source, "sortie.wav");
        ASSERT_GT(b.getNumSamples(), 0) << nom;
        const float crete = b.getMagnitude(0, b.getNumSamples());
        // The peak must lie strictly between 0.25 and 1.0. A sample at exactly full scale counts
        // as clipped, and 0.25 is about -12 dBFS, some 6 dB under the source's own peak.
        EXPECT_LT(crete, 1.0f) << nom << ": peak " << juce::Decibels::gainToDecibels(crete) << " dBFS";
        EXPECT_GT(crete, 0.25f) << nom << ": the sound hardly comes through";
    }
}
