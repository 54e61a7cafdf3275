// The renderer's Auto options, run as a user runs them.
#include "auto/Analyse.h"
#include "tests/auto/Signaux.h"
#include "tests/commun/Lanceur.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Runs the renderer as a separate process on WAV files written to a test folder, and judges it by
// its exit status, its two outputs and the files it leaves. Status 0 means values were found, 1
// that the listening failed, 2 that the options were refused. RenduAuto supplies the folder and
// the music, and lancer starts the program. With --auto-only the result is JSON on the standard
// output; with --auto it is a summary and a rendered file, and the two are checked against each
// other.
constexpr double ECHANTILLONNAGE = 48000.0;

// The error output apart, so that the JSON on the standard output reads on its own. Every run
// here is short; a run that waits for the 25-second limit is a failure.
essai::Resultat lancer(const juce::StringArray& arguments)
{
    return essai::lancerRendu(arguments, essai::Erreurs::aPart, 20000);
}

class RenduAuto : public essai::DossierEssai
{
protected:
    RenduAuto() : DossierEssai("ondeval-auto") {}

    // Returns the full path, ready for the command line. A failed write is reported with EXPECT
    // because the ASSERT macros return without a value and cannot be used in a function that
    // returns a string.
    juce::String ecrire(const juce::String& nom, const juce::AudioBuffer<float>& b)
    {
        const auto f = dossier.getChildFile(nom);
        EXPECT_TRUE(essai::ecrireWav(f, b, ECHANTILLONNAGE));
        return f.getFullPathName();
    }
    static juce::AudioBuffer<float> lire(const juce::String& chemin)
    {
        return essai::lireAudio(juce::File(chemin));
    }
    // Only names a file in the test folder and creates nothing, so a test can check that the
    // renderer left no output there.
    juce::String sortie(const char* nom) { return dossier.getChildFile(nom).getFullPathName(); }

    // Seven seconds of notes without gaps: the capture fills after six.
    const juce::AudioBuffer<float> musique =
        essai::notes(ECHANTILLONNAGE, 7.0, 0.0, 0.25, 0.25, 0.08, 660.0, 0.5f);
};

// The whole line expected on the error output. The JSON carries the same message without the "Auto
// : " prefix and the final full stop.
const juce::String RIEN_ENTENDU = juce::String::fromUTF8(
    "Auto : je n'ai rien entendu : lance la lecture d'un passage où ta piste joue, puis clique sur Auto.");
} // namespace

TEST_F(RenduAuto, AutoOnlyPrintsOneJsonLine)
{
    const auto entree = ecrire("in.wav", musique);
    const auto r = lancer({"--auto-only", "--track", "Drums", "--tempo", "120", entree});
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    // Once the end of the output is trimmed, no line break may remain: a caller can read the
    // result as a single line.
    EXPECT_EQ(r.sortie.trimEnd().indexOfChar('\n'), -1) << r.sortie;
    const auto json = juce::JSON::parse(r.sortie);
    EXPECT_EQ(json["resume"].toString(),
              juce::String::fromUTF8("Batterie (nom de la piste) à 120 BPM : Flanger lent — "
                                     "Rate 2 bars (0,25 Hz), Depth 60 %, Feedback 40 %, Mix 25 %"));
    EXPECT_EQ(json["erreur"].toString(), "");
    const char* ordre[] = {"mode",   "sync",    "rate",      "note",     "depth", "feedback", "voix",
                           "detune", "largeur", "coupeHaut", "coupeBas", "mix",   "sortie",   "delaiChorus"};
    // The note 9 is "2 bars", and since sync is 1 the rate keeps its default of 0.8. The Mix is
    // the fixed 25 of the drums, so all fourteen values are known in advance.
    const double valeurs[] = {1, 1, 0.8, 9, 60, 40, 2, 12, 100, 20000, 80, 25, 0, 10};
    const auto* reglages = json["reglages"].getArray();
    ASSERT_NE(reglages, nullptr);
    ASSERT_EQ(reglages->size(), 14);
    for (int i = 0; i < 14; ++i)
    {
        EXPECT_EQ((*reglages)[i][0].toString(), ordre[i]);
        // Also checks how numbers are written: a float 0.8 widened to double is 0.8000000119,
        // which would not pass as 0.8.
        EXPECT_DOUBLE_EQ(static_cast<double>((*reglages)[i][1]), valeurs[i]) << ordre[i];
    }
    EXPECT_FALSE(json.hasProperty("empreinte"));
}

TEST_F(RenduAuto, VerboseAddsTheAnalysisOfTheCapture)
{
    const auto entree = ecrire("in.wav", musique);
    const auto r = lancer({"--auto-only", "--verbose", entree});
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    const auto e = juce::JSON::parse(r.sortie)["empreinte"];
    // The capture holds the first six seconds, every block being audible.
    juce::AudioBuffer<float> six(2, 288000);
    for (int c = 0; c < 2; ++c) six.copyFrom(c, 0, musique, c, 0, 288000);
    const auto attendue = modulation::automod::analyser(six, ECHANTILLONNAGE);
    const std::pair<const char*, double> champs[] = {{"notesParSeconde", attendue.notesParSeconde},
                                                     {"partActive", attendue.partActive},
                                                     {"partGrave", attendue.partGrave},
                                                     {"partMedium", attendue.partMedium},
                                                     {"partAigu", attendue.partAigu},
                                                     {"chute", attendue.chute},
                                                     {"fluxParSeconde", attendue.fluxParSeconde},
                                                     {"attaquesParSeconde", attendue.attaquesParSeconde},
                                                     {"secondesActives", attendue.secondesActives}};
    ASSERT_EQ(e.getDynamicObject() != nullptr ? e.getDynamicObject()->getProperties().size() : 0, 9);
    for (const auto& [nom, valeur] : champs)
    {
        ASSERT_TRUE(e.hasProperty(nom)) << nom;
        EXPECT_DOUBLE_EQ(static_cast<double>(e[nom]), valeur) << nom;
    }
}

TEST_F(RenduAuto, ShortInputEndsTheListeningAtOnce)
{
    // Three seconds of sound: computed on them without waiting for the time limit.
    juce::AudioBuffer<float> trois(2, 3 * 48000);
    for (int c = 0; c < 2; ++c) trois.copyFrom(c, 0, musique, c, 0, trois.getNumSamples());
    const auto r = lancer({"--auto-only", "--track", "Riser FX", ecrire("trois.wav", trois)});
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(juce::JSON::parse(r.sortie)["resume"].toString(),
              juce::String::fromUTF8(
                  "Effets (nom de la piste) (tempo inconnu) : Phaser — Rate 0,25 Hz, Depth 70 %, "
                  "Feedback 45 %, Mix 50 %"));

    // Under two seconds of sound: the listening failure, status 1, and no file for --auto.
    juce::AudioBuffer<float> court(2, 96000 - 1);
    for (int c = 0; c < 2; ++c) court.copyFrom(c, 0, musique, c, 0, court.getNumSamples());
    const auto fichierCourt = ecrire("court.wav", court);
    const auto seul = lancer({"--auto-only", fichierCourt});
    EXPECT_EQ(seul.statut, 1);
    EXPECT_EQ(seul.erreurs.trim(), RIEN_ENTENDU);
    // The failure is still reported as valid JSON, with the message and an empty list of values,
    // so a caller can parse the output whatever the status.
    const auto json = juce::JSON::parse(seul.sortie);
    EXPECT_EQ(json["erreur"].toString(),
              RIEN_ENTENDU.fromFirstOccurrenceOf("Auto : ", false, false).dropLastCharacters(1));
    EXPECT_EQ(json["reglages"].size(), 0);

    const auto rendu = lancer({"--auto", fichierCourt, sortie("out.wav")});
    EXPECT_EQ(rendu.statut, 1);
    EXPECT_EQ(rendu.erreurs.trim(), RIEN_ENTENDU);
    EXPECT_TRUE(rendu.sortie.isEmpty()) << rendu.sortie;
    EXPECT_FALSE(juce::File(sortie("out.wav")).exists());
}

TEST_F(RenduAuto, AutoRendersTheWholeFileWithItsValues)
{
    const auto entree = ecrire("in.wav", musique);
    // This first run only collects the values; the second renders with them, and the third gets
    // them by hand through --set.
    const auto seul = lancer({"--auto-only", "--track", "Guitar", "--tempo", "120", entree});
    ASSERT_EQ(seul.statut, 0) << seul.erreurs;
    const auto json = juce::JSON::parse(seul.sortie);

    const auto r = lancer(
        {"--auto", "--track", "Guitar", "--tempo", "120", "--tail", "0.5", entree, sortie("auto.wav")});
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_TRUE(r.sortie.startsWith(json["resume"].toString() + "\n")) << r.sortie;

    // The same values given by hand render the same file.
    juce::StringArray aLaMain{"--tempo", "120", "--tail", "0.5"};
    for (const auto& paire : *json["reglages"].getArray())
    {
        const auto v = static_cast<double>(paire[1]);
        // Whole values are passed as integers, so 20000 goes out as "20000", while 0.8 keeps its
        // decimals.
        const auto texte = v == std::floor(v) ? juce::String(static_cast<int>(v)) : juce::String(v);
        aLaMain.addArray({"--set", paire[0].toString() + "=" + texte});
    }
    aLaMain.addArray({entree, sortie("main.wav")});
    const auto m = lancer(aLaMain);
    ASSERT_EQ(m.statut, 0) << m.erreurs;

    const auto a = lire(sortie("auto.wav")), b = lire(sortie("main.wav"));
    // The half-second tail adds 24000 samples at 48 kHz: the render covers the whole seven
    // seconds, not just the six that were listened to.
    ASSERT_EQ(a.getNumSamples(), musique.getNumSamples() + 24000);
    // Equal lengths keep the loop below within both buffers. The samples must then match exactly,
    // and the first difference ends the test instead of filling the log.
    ASSERT_EQ(b.getNumSamples(), a.getNumSamples());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ(a.getSample(c, i), b.getSample(c, i)) << c << " " << i;
}

TEST_F(RenduAuto, OptionErrors)
{
    const auto entree = ecrire("in.wav", musique);
    struct Cas
    {
        juce::StringArray arguments;
        // A fragment of the expected error text, enough to tell which rule refused the options.
        const char* attendu;
    };
    // In turn: --verbose without an Auto option, an output file given to --auto-only, both Auto
    // options at once, and --auto without its output file.
    const Cas cas[] = {
        {{"--verbose", entree, sortie("out.wav")}, "--verbose"},
        {{"--auto-only", entree, sortie("out.wav")}, "IN file only"},
        {{"--auto", "--auto-only", entree}, "exclude"},
        {{"--auto", entree}, "IN and OUT"},
    };
    for (const auto& c : cas)
    {
        const auto r = lancer(c.arguments);
        EXPECT_EQ(r.statut, 2) << c.arguments.joinIntoString(" ");
        EXPECT_TRUE(r.erreurs.contains(c.attendu)) << r.erreurs;
        // Checked after every case, since refused options must stop the program before it writes
        // any output.
        EXPECT_FALSE(juce::File(sortie("out.wav")).exists());
    }
}
