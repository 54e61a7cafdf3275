// Instrument recognition and setting choice: sound rules, note choice, Mix law and the result.
#include "auto/Calcul.h"
#include "auto/Profils.h"
#include "engine/Tables.h"
#include "tests/auto/Signaux.h"

#include <cmath>
#include <gtest/gtest.h>

namespace automod = modulation::automod;
using automod::Empreinte;

namespace
{
// Checks the path from a recorded buffer to a set of effect values. The first tests take single
// steps by hand: a fingerprint gives a profile, a target rate and a tempo give a note, a wet level
// gives a Mix. The later ones send whole buffers through calculer and compare the ordered values,
// the error text and the French summary. The profile number ties the steps together, since it
// indexes PREREGLES. The tone in deuxSecondes is recognised as a pad by ear, so a test that names
// another instrument also shows that the name wins over the sound.
constexpr double ECHANTILLONNAGE = 48000.0;

// The arguments follow the column order of the table in ProfileFromTheSound. All eight are
// doubles, so the compiler would not notice two swapped values.
Empreinte empreinte(double nps, double grave, double medium, double aigu, double chute, double active,
                    double flux, double attaques)
{
    Empreinte e;
    e.notesParSeconde = nps;
    e.partGrave = grave;
    e.partMedium = medium;
    e.partAigu = aigu;
    e.chute = chute;
    e.partActive = active;
    e.fluxParSeconde = flux;
    e.attaquesParSeconde = attaques;
    // The same for every fingerprint built here, so only the eight arguments tell the table rows
    // apart.
    e.secondesActives = 5.0;
    return e;
}

// Looks a setting up by key, so that a test need not know its position. A missing key fails the
// test and gives NaN, which equals nothing and is in no range, so the caller's own check fails too
// instead of passing on a made-up value.
float valeur(const kerbane::autoreglage::Resultat& r, const char* id)
{
    for (const auto& [cle, v] : r.reglages)
        if (cle == id) return v;
    ADD_FAILURE() << "no value for " << id;
    return std::nanf("");
}

// Two seconds of a steady mid-range tone: loud enough, and its name decides in these tests.
const juce::AudioBuffer<float>& deuxSecondes()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // and the tests share one buffer. 96000 samples make 200 frames of 480, twice the 100 active
    // frames that SoundCheck finds necessary.
    static const auto b = essai::sinus(ECHANTILLONNAGE, 96000, 440.0, 0.3f);
    return b;
}
} // namespace

TEST(Decision, ProfileFromTheSound)
{
    // Many rows sit just beside a threshold. A drop of 15.1 dB makes drums, while 15.0 misses that
    // rule and ends as a guitar thanks to its 1.0 attack per second; with 0.99 attacks the plucked
    // row becomes a synth lead. The busy middle row has neither a drop of 8 dB nor pauses, so it
    // is no voice, and its low flux and few attacks make it a pad.
    struct Cas
    {
        const char* branche;
        Empreinte e;
        int attendu;
    };
    // notes/s, bass, middle, treble, drop, active share, flux/s, attacks/s
    const Cas cas[] = {
        {"bass above 0.6", empreinte(5, 0.61, 0.39, 0, 20, 1, 5, 5), automod::basse},
        {"bass at 0.6 is not enough", empreinte(0, 0.6, 0.4, 0, 0, 1, 0, 0), automod::nappe},
        {"busy with bass", empreinte(2.0, 0.3, 0.7, 0, 0, 1, 5, 0), automod::batterie},
        {"busy with treble", empreinte(2.0, 0.0, 0.6, 0.4, 0, 1, 5, 0), automod::batterie},
        {"voice, decaying", empreinte(2.5, 0.2, 0.6, 0.2, 8.0, 1, 5, 0), automod::voixLead},
        {"voice, with pauses", empreinte(3.0, 0.1, 0.8, 0.1, 0, 0.84, 5, 0), automod::voixLead},
        {"fast voice", empreinte(4.5, 0.1, 0.8, 0.1, 9, 1, 5, 0), automod::voixRap},
        {"steady busy middle is no voice", empreinte(2.5, 0.1, 0.8, 0.1, 7.9, 0.86, 0.5, 0.4),
         automod::nappe},
        {"sharp decays", empreinte(1.5, 0.1, 0.5, 0.4, 15.1, 1, 5, 0), automod::batterie},
        {"decay of 15 dB is not enough", empreinte(1.5, 0.1, 0.5, 0.4, 15.0, 1, 5, 1.0), automod::guitare},
        {"plucked", empreinte(1.0, 0.2, 0.7, 0.1, 2.5, 1, 5, 1.0), automod::guitare},
        {"plucked, too few attacks", empreinte(1.0, 0.2, 0.7, 0.1, 2.5, 1, 5, 0.99), automod::leadSynthe},
        {"pad", empreinte(0.5, 0.2, 0.7, 0.1, 0, 0.86, 0.99, 0.49), automod::nappe},
        {"pad with gaps", empreinte(0.5, 0.2, 0.7, 0.1, 0, 0.85, 0.5, 0.2), automod::leadSynthe},
        {"pad with flux", empreinte(0.5, 0.2, 0.7, 0.1, 0, 1, 1.0, 0.2), automod::leadSynthe},
        {"silence-like", Empreinte{}, automod::leadSynthe},
    };
    for (const auto& c : cas) EXPECT_EQ(automod::profilDuSon(c.e), c.attendu) << c.branche;
}

TEST(Decision, NoteChoiceAt120In44)
{
    struct Cas
    {
        int profil;
        const char* note;
    };
    const Cas cas[] = {{automod::guitare, "1 bar"},   {automod::leadSynthe, "1 bar"},
                       {automod::basse, "1 bar"},     {automod::nappe, "2 bars"},
                       {automod::batterie, "2 bars"}, {automod::effets, "2 bars"}};
    for (const auto& c : cas)
    {
        const double cible = automod::REGLAGES_PROFILS[static_cast<size_t>(c.profil)].vitesse;
        EXPECT_STREQ(modulation::NOMS_NOTES[static_cast<size_t>(automod::choisirNote(120.0, 4.0, cible))],
                     c.note)
            << automod::REGLAGES_PROFILS[static_cast<size_t>(c.profil)].libelle;
    }
}

TEST(Decision, NoteChoiceRules)
{
    struct Cas
    {
        const char* regle;
        double tempo, mesure, cible;
        // Index into NOMS_NOTES: 5 is "1/4", 6 "1/4D", 7 "1/2", 8 "1 bar"; 10 lasts four bars. The
        // rate of a note is tempo / 60 divided by its length in quarter notes.
        int attendue;
    };
    // Each limit row uses a target that would pick another note without the limit. At a true 5
    // BPM, 0.0208 Hz would be one bar (8); at 20 BPM it is 16 quarter notes, four bars (10). With
    // a bar of 64, 2 / 128 Hz would be two bars (9); with 32 it is four (10). An infinite tempo
    // cut to 999 instead of replaced by 120 would not give 8 for 0.5 Hz.
    const Cas cas[] = {
        // "1/2" and "1 bar" of 2 quarter notes have the same rate: the shorter note stays.
        {"tie keeps the shorter note", 120.0, 2.0, 1.0, 7},
        {"tie keeps the shorter note (1/4 and a bar of one)", 120.0, 1.0, 2.0, 5},
        {"exact dotted value still wins", 120.0, 4.0, 2.0 / 1.5, 6},
        // 1.17 Hz: "1/4D" (1.33 Hz) is nearer than "1/2" (1 Hz) but pays 0.08.
        {"dotted values pay", 120.0, 4.0, 1.17, 7},
        {"not a number keeps 1/2", 120.0, 4.0, std::nan(""), 7},
        {"tempo limited to 999", 5000.0, 4.0, 999.0 / 60.0 * 4.0, 0},
        {"tempo limited to 20", 5.0, 4.0, 20.0 / 60.0 / 16.0, 10},
        {"non-finite tempo counts as 120", HUGE_VAL, 4.0, 0.5, 8},
        {"bar length limited to 32", 120.0, 64.0, 2.0 / 128.0, 10},
        {"bar length not above 0.25 counts as 4", 120.0, 0.25, 2.0 / 16.0, 10},
    };
    for (const auto& c : cas)
        EXPECT_EQ(automod::choisirNote(c.tempo, c.mesure, c.cible), c.attendue) << c.regle;
}

TEST(Decision, MixLaw)
{
    // An effect exactly as loud as the input.
    struct Cas
    {
        int profil;
        float mix;
    };
    const Cas cas[] = {{automod::voixLead, 19}, {automod::voixRap, 16}, {automod::choeurs, 36},
                       {automod::guitare, 27},  {automod::nappe, 39},   {automod::leadSynthe, 30},
                       {automod::basse, 24}};
    for (const auto& c : cas)
    {
        const auto& p = automod::REGLAGES_PROFILS[static_cast<size_t>(c.profil)];
        EXPECT_EQ(automod::mixPourNiveau(0.0, p.cibleHumide, p.mixMax), c.mix) << p.libelle;
    }
    const auto& basse = automod::REGLAGES_PROFILS[automod::basse];
    const auto& lead = automod::REGLAGES_PROFILS[automod::leadSynthe];
    EXPECT_EQ(automod::mixPourNiveau(40.0, lead.cibleHumide, lead.mixMax), 10.0f);  // a very loud effect
    EXPECT_EQ(automod::mixPourNiveau(-60.0, lead.cibleHumide, lead.mixMax), 60.0f); // a very quiet one
    EXPECT_EQ(automod::mixPourNiveau(-60.0, basse.cibleHumide, basse.mixMax), 40.0f);
    // The wet-to-dry ratio tan(Mix x pi / 200) is the gain that brings the wet level to the target.
    EXPECT_EQ(automod::mixPourNiveau(-6.0, -6.0, 60.0f), 50.0f);
    EXPECT_EQ(automod::REGLAGES_PROFILS[automod::batterie].mixFixe, 25.0f);
    EXPECT_EQ(automod::REGLAGES_PROFILS[automod::effets].mixFixe, 50.0f);
}

TEST(Decision, WetLevelSkipsTheEngineStartUp)
{
    modulation::Reglages r;
    // Mode 3 is the doubler, the mode that the vocal and choir profiles get in
    // DoublerProfilesNeverSync.
    r.mode = 3;
    // Sound only within the first 60 ms: nothing is measured, so the level is 0 dB.
    auto debutSeul = essai::bruit(24000, 0.5f);
    // 2880 samples are 60 ms at 48 kHz. Both channels must be cleared, or the noise left in one
    // would still be measured.
    debutSeul.clear(0, 2880, 24000 - 2880);
    debutSeul.clear(1, 2880, 24000 - 2880);
    EXPECT_EQ(automod::niveauHumide(debutSeul, ECHANTILLONNAGE, r), 0.0);
    // The measurement is wet only whatever the Mix asked for, and a doubled take is about as loud.
    const auto bruit = essai::bruit(96000, 0.3f);
    // If the Mix were honoured, 0 would leave no wet signal to measure. Exactly equal levels for 0
    // and 100 show that the request has no influence.
    r.mix = 0.0f;
    const double sansMix = automod::niveauHumide(bruit, ECHANTILLONNAGE, r);
    r.mix = 100.0f;
    EXPECT_EQ(automod::niveauHumide(bruit, ECHANTILLONNAGE, r), sansMix);
    EXPECT_GT(sansMix, -12.0);
    EXPECT_LT(sansMix, 6.0);
}

TEST(Decision, SoundCheck)
{
    // An empty buffer can come as no samples or as no channels; both must end in an error rather
    // than in values, even though the name "Drums" would already settle the profile.
    const auto vide = automod::calculer(juce::AudioBuffer<float>(2, 0), ECHANTILLONNAGE, "Drums", 120.0, 4.0);
    EXPECT_EQ(vide.erreur, "je n'ai rien entendu");
    EXPECT_TRUE(vide.reglages.empty());
    EXPECT_TRUE(automod::calculer(juce::AudioBuffer<float>(0, 1000), ECHANTILLONNAGE, "Drums", 120.0, 4.0)
                    .erreur.isNotEmpty());

    // Exactly 100 active frames pass, 99 do not.
    for (const int actives : {100, 99})
    {
        // A frame is 480 samples, 10 ms, so 100 active frames are one second of tone followed by
        // two of silence, and 99 end at sample 47520.
        auto b = essai::sinus(ECHANTILLONNAGE, 3 * 48000, 440.0, 0.3f);
        b.clear(0, actives * 480, b.getNumSamples() - actives * 480);
        b.clear(1, actives * 480, b.getNumSamples() - actives * 480);
        const auto r = automod::calculer(b, ECHANTILLONNAGE, "Drums", 120.0, 4.0);
        if (actives == 100)
        {
            EXPECT_TRUE(r.erreur.isEmpty()) << r.erreur;
            EXPECT_EQ(r.reglages.size(), 14u);
        }
        else
        {
            EXPECT_EQ(r.erreur, juce::String::fromUTF8("le son est trop faible pour l'écouter"));
            EXPECT_TRUE(r.reglages.empty());
            EXPECT_TRUE(r.resume.isEmpty());
        }
    }
}

TEST(Decision, SummaryExamples)
{
    // Two bars of four are 8 quarter notes: 2 per second at 120 BPM, divided by 8, gives the 0,25
    // Hz of the text.
    const auto batterie = automod::calculer(deuxSecondes(), ECHANTILLONNAGE, "Drums", 120.0, 4.0);
    EXPECT_EQ(batterie.resume,
              juce::String::fromUTF8("Batterie (nom de la piste) à 120 BPM : Flanger lent — Rate 2 "
                                     "bars (0,25 Hz), Depth 60 %, Feedback 40 %, Mix 25 %"));
    // A tempo of 0 stands for an unknown one: the rate is then given in Hz alone, without a note.
    const auto effets = automod::calculer(deuxSecondes(), ECHANTILLONNAGE, "Riser FX", 0.0, 4.0);
    EXPECT_EQ(effets.resume,
              juce::String::fromUTF8("Effets (nom de la piste) (tempo inconnu) : Phaser — Rate 0,25 "
                                     "Hz, Depth 70 %, Feedback 45 %, Mix 50 %"));
}

TEST(Decision, ValuesInOrder)
{
    const auto r = automod::calculer(deuxSecondes(), ECHANTILLONNAGE, "Guitar", 0.0, 4.0);
    ASSERT_TRUE(r.erreur.isEmpty());
    // The receiver gets the values in this order. The last key depends on the effect: a doubler
    // ends with "delaiDoubler" instead.
    const char* ordre[] = {"mode",   "sync",    "rate",      "note",     "depth", "feedback", "voix",
                           "detune", "largeur", "coupeHaut", "coupeBas", "mix",   "sortie",   "delaiChorus"};
    // Must stop the test here, as the loops below index the list without any check.
    ASSERT_EQ(r.reglages.size(), 14u);
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(r.reglages[i].first, ordre[i]);
    // Only the first eleven values. The Mix after them comes from a measured wet level, so it is
    // checked by range, and the last two by key. Without a tempo, sync is 0, the rate is the
    // profile's 0.7 Hz and the note stays at 7.
    const float attendues[] = {0, 0, 0.7f, 7, 30, 0, 2, 12, 80, 20000, 120};
    for (size_t i = 0; i < 11; ++i) EXPECT_EQ(r.reglages[i].second, attendues[i]) << ordre[i];
    EXPECT_GE(valeur(r, "mix"), 10.0f);
    EXPECT_LE(valeur(r, "mix"), 60.0f);
    EXPECT_EQ(valeur(r, "sortie"), 0.0f);
    EXPECT_EQ(valeur(r, "delaiChorus"), 8.0f);
    EXPECT_TRUE(r.resume.startsWith(
        juce::String::fromUTF8("Guitare (nom de la piste) (tempo inconnu) : Chorus léger — "
                               "2 voix, Rate 0,70 Hz, Depth 30 %, Mix ")))
        << r.resume;

    // With a tempo the LFO is synced to the chosen note and the rate stays at its default.
    const auto synchro = automod::calculer(deuxSecondes(), ECHANTILLONNAGE, "Guitar", 120.0, 4.0);
    EXPECT_EQ(valeur(synchro, "sync"), 1.0f);
    EXPECT_EQ(valeur(synchro, "rate"), 0.8f);
    EXPECT_EQ(valeur(synchro, "note"), 8.0f);
    EXPECT_TRUE(synchro.resume.contains(
        juce::String::fromUTF8("à 120 BPM : Chorus léger — 2 voix, Rate 1 bar (0,50 Hz)")))
        << synchro.resume;
}

TEST(Decision, DoublerProfilesNeverSync)
{
    for (const char* nom : {"Lead Vocal", "Rap", "Choir"})
        for (const double tempo : {0.0, 120.0})
        {
            // Each name runs without and with a tempo, and both must give the same unsynced
            // values: the rate and note stay at 0.8 and 7, and the depth is 0. The summary
            // therefore mentions neither a tempo nor that it is unknown.
            const auto r = automod::calculer(deuxSecondes(), ECHANTILLONNAGE, nom, tempo, 4.0);
            ASSERT_TRUE(r.erreur.isEmpty()) << nom;
            EXPECT_EQ(valeur(r, "mode"), 3.0f) << nom;
            EXPECT_EQ(valeur(r, "sync"), 0.0f) << nom;
            EXPECT_EQ(valeur(r, "rate"), 0.8f) << nom;
            EXPECT_EQ(valeur(r, "note"), 7.0f) << nom;
            EXPECT_EQ(valeur(r, "depth"), 0.0f) << nom;
            EXPECT_EQ(valeur(r, "feedback"), 0.0f) << nom;
            EXPECT_EQ(r.reglages.back().first, "delaiDoubler") << nom;
            EXPECT_FALSE(r.resume.contains("BPM")) << r.resume;
            EXPECT_FALSE(r.resume.contains("tempo")) << r.resume;
        }
    const auto choeurs = automod::calculer(deuxSecondes(), ECHANTILLONNAGE, "Choir", 120.0, 4.0);
    EXPECT_TRUE(choeurs.resume.startsWith(juce::String::fromUTF8(
        "Chœurs (nom de la piste) : Doubler épais — 4 prises (16 et 26 ms), ± 15 cents, Width 100 %, Mix ")))
        << choeurs.resume;
}

TEST(Decision, SoundDecidesForABus)
{
    const auto r = automod::calculer(deuxSecondes(), ECHANTILLONNAGE, "Master Bus", 120.0, 4.0);
    ASSERT_TRUE(r.erreur.isEmpty());
    // A steady 440 Hz tone: sounding throughout, no onset, no decay, no attack, no spectral flux,
    // little bass or treble. Only the pad rule fits (flux below 1, attacks below 0.5, active
    // share above 0.85): "Nappe / pad", whose outcome is "Chorus large".
    EXPECT_TRUE(r.resume.startsWith(juce::String::fromUTF8("Nappe / pad (au son) à 120 BPM : Chorus large")))
        << r.resume;
    EXPECT_EQ(valeur(r, "mode"), 0.0f);
    EXPECT_EQ(valeur(r, "voix"), 3.0f);
    EXPECT_EQ(valeur(r, "depth"), 45.0f);
    EXPECT_EQ(automod::profilDuSon(automod::analyser(deuxSecondes(), ECHANTILLONNAGE)), automod::nappe);
}
