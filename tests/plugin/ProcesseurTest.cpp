#include "engine/Prereglages.h"
#include "plugin/ModulationProcessor.h"
#include "plugin/Parametres.h"
#include "plugin/StatistiquesStereo.h"
#include "tests/commun/CompteurAllocations.h"
#include "tests/commun/Processeur.h"
#include "tests/plugin/TeteFactice.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sys/resource.h>

namespace
{
constexpr double ECHANTILLONNAGE = 48000.0;

void preparer(ModulationProcessor& p, int canaux, int bloc = 512)
{
    ASSERT_TRUE(essai::preparer(p, ECHANTILLONNAGE, canaux, bloc));
}

// Deterministic stereo material with some width.
void remplir(juce::AudioBuffer<float>& b, juce::int64 debut)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const double t = static_cast<double>(debut + i) / ECHANTILLONNAGE;
        b.setSample(0, i, static_cast<float>(0.4 * std::sin(2 * M_PI * 220 * t)));
        if (b.getNumChannels() > 1) b.setSample(1, i, static_cast<float>(0.3 * std::sin(2 * M_PI * 331 * t)));
    }
}

void traiter(ModulationProcessor& p, juce::AudioBuffer<float>& b, bool contourne = false)
{
    juce::MidiBuffer midi;
    if (contourne)
        p.processBlockBypassed(b, midi);
    else
        p.processBlock(b, midi);
}
} // namespace

TEST(Processeur, BusLayouts)
{
    using S = juce::AudioChannelSet;
    struct Cas
    {
        S entree, sortie;
        bool accepte;
    };
    const Cas cas[] = {{S::mono(), S::mono(), true},
                       {S::stereo(), S::stereo(), true},
                       {S::mono(), S::stereo(), false},
                       {S::stereo(), S::mono(), false},
                       {S::disabled(), S::disabled(), false},
                       {S::create5point1(), S::create5point1(), false},
                       {S::quadraphonic(), S::quadraphonic(), false}};
    ModulationProcessor p;
    for (const auto& c : cas)
    {
        juce::AudioProcessor::BusesLayout d;
        d.inputBuses.add(c.entree);
        d.outputBuses.add(c.sortie);
        EXPECT_EQ(p.checkBusesLayoutSupported(d), c.accepte)
            << c.entree.getDescription() << " -> " << c.sortie.getDescription();
    }
    EXPECT_EQ(p.getBus(true, 0)->getName(), "Entree");
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Sortie");
    EXPECT_EQ(p.getLatencySamples(), 0);
    EXPECT_FALSE(p.acceptsMidi());
    EXPECT_EQ(p.getNumPrograms(), 1 + modulation::NOMBRE_PREREGLAGES); // "Default", then the presets
}

TEST(Processeur, TailLengths)
{
    struct Cas
    {
        int mode;
        float retour;
        double queue;
    };
    const Cas cas[] = {{1, 50, 0.151}, {2, -95, 3.435}, {1, 95, 1.2885}, {1, 1, 0.1},
                       {2, -1, 0.1},   {0, 95, 0.1},    {3, 95, 0.1},    {2, 0, 0.1}};
    ModulationProcessor p;
    for (const auto& c : cas)
    {
        essai::poser(p.arbre(), "mode", static_cast<float>(c.mode));
        essai::poser(p.arbre(), "feedback", c.retour);
        EXPECT_NEAR(p.getTailLengthSeconds(), c.queue, 1e-9) << c.mode << " " << c.retour;
    }
}

// Periods end at 480, 960 of a 1000-sample block; the next period ends 440 samples later.
TEST(Processeur, MeasurementPeriodsCarryAcrossBlocks)
{
    ModulationProcessor p;
    preparer(p, 2, 1000);
    juce::AudioBuffer<float> b(2, 1000);
    remplir(b, 0);
    traiter(p, b);
    EXPECT_EQ(p.releves().posHisto.load(), 2);
    b.setSize(2, 439);
    remplir(b, 1000);
    traiter(p, b);
    EXPECT_EQ(p.releves().posHisto.load(), 2);
    b.setSize(2, 1);
    traiter(p, b);
    EXPECT_EQ(p.releves().posHisto.load(), 3);
}

TEST(Processeur, MixZeroIsBitExactAtAnyBlockSize)
{
    for (const bool contourne : {false, true})
        for (const int bloc : {1, 7, 64, 480, 512, 1000, 4096})
        {
            ModulationProcessor p;
            essai::poser(p.arbre(), "mix", contourne ? 100.0f : 0.0f);
            essai::poser(p.arbre(), "mode", 1);
            preparer(p, 2, bloc);
            juce::AudioBuffer<float> b(2, bloc), entree(2, bloc);
            for (juce::int64 pos = 0; pos < 9600; pos += bloc)
            {
                remplir(b, pos);
                entree.makeCopyOf(b);
                traiter(p, b, contourne);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < bloc; ++i)
                        ASSERT_EQ(b.getSample(c, i), entree.getSample(c, i))
                            << "bypass " << contourne << " block " << bloc << " sample " << pos + i;
            }
        }
}

// The counter must see what the audio thread could do wrong: new, malloc-based framework buffers.
// The processor's output is its engine's and nothing else's from the first block on, whatever the
// preparation did with the engine and whether the settings change between it and the first block.
TEST(Processeur, OutputIsTheEngineAloneFromTheFirstBlock)
{
    for (const int mode : {0, 1, 2, 3})
        for (const bool apres : {false, true}) // settings set before or after prepareToPlay
        {
            ModulationProcessor p;
            const auto regler = [&]
            {
                essai::poser(p.arbre(), "mode", static_cast<float>(mode));
                essai::poser(p.arbre(), "voix", 3);
                essai::poser(p.arbre(), "mix", 80);
                essai::poser(p.arbre(), "feedback", -60);
            };
            if (!apres) regler();
            preparer(p, 2, 480); // one engine call per block: a block is a measurement period
            if (apres) regler();

            modulation::Moteur seul;
            seul.preparer(ECHANTILLONNAGE, 480, 2);
            std::array<float, NOMBRE_PARAMETRES> bruts{};
            for (std::size_t i = 0; i < bruts.size(); ++i)
                bruts[i] = essai::brut(p.arbre(), modulation::PARAMETRES[i].id);
            const auto reglages = reglagesDepuis(bruts, 120.0);
            modulation::Transport sansPosition;

            juce::AudioBuffer<float> b(2, 480), attendu(2, 480);
            for (juce::int64 pos = 0; pos < 4800; pos += 480)
            {
                remplir(b, pos);
                attendu.makeCopyOf(b);
                traiter(p, b);
                seul.traiter(attendu.getArrayOfWritePointers(), 2, 480, reglages, &sansPosition);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 480; ++i)
                        ASSERT_EQ(b.getSample(c, i), attendu.getSample(c, i))
                            << "mode " << mode << " set after " << apres << " sample " << pos + i;
            }
        }
}

TEST(Processeur, AllocationCounterSeesEveryKindOfAllocation)
{
    Surveillance s;
    auto entier = std::make_unique<int>(1);
    juce::AudioBuffer<float> tampon(2, 64);
    juce::HeapBlock<float> bloc;
    bloc.calloc(16);
    bloc.realloc(4096);
    EXPECT_GE(s.allocations(), 4u);
}

TEST(Processeur, ProcessBlockAllocatesNothing)
{
    for (const int canaux : {1, 2})
    {
        ModulationProcessor p;
        TeteFactice tete;
        tete.position = TeteFactice::enLecture(120.0, 3.0);
        p.setPlayHead(&tete);
        preparer(p, canaux, 256);
        juce::AudioBuffer<float> b(canaux, 256);
        juce::MidiBuffer midi;
        p.autoReglage().demarrer(); // Auto's capture copies every block too
        std::size_t allocations = 0;
        for (int bloc = 0; bloc < 200; ++bloc)
        {
            remplir(b, bloc * 256);
            if (bloc == 50) essai::poser(p.arbre(), "mode", 2); // a mode switch and a glide on the way
            if (bloc == 100) essai::poser(p.arbre(), "voix", 4);
            if (bloc == 120) essai::poser(p.arbre(), "mode", 3);
            Surveillance s;
            p.processBlock(b, midi);
            p.processBlockBypassed(b, midi);
            allocations += s.allocations();
        }
        EXPECT_EQ(allocations, 0u) << canaux << " channel(s)";
        EXPECT_GT(p.autoReglage().ecrits.load(), 0);
        p.setPlayHead(nullptr);
    }
}

// Minor page faults taken by the calling thread so far.
long fautesPage()
{
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    return r.ru_minflt;
}

// While Auto listens the audio thread writes six seconds of capture: memory that was first touched
// there would cost a page fault every 4 KB. A sanitizer's shadow memory faults on first access
// whatever the program does, so only plain builds count.
TEST(Processeur, AutoListeningTakesNoPageFault)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "instrumented builds fault in their shadow memory";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) // clang names them so
    GTEST_SKIP() << "instrumented builds fault in their shadow memory";
#endif
#endif
    for (const int canaux : {1, 2})
    {
        ModulationProcessor p;
        TeteFactice tete;
        tete.position = TeteFactice::enLecture(120.0, 0.0);
        p.setPlayHead(&tete);
        preparer(p, canaux, 512);
        juce::AudioBuffer<float> b(canaux, 512);
        juce::MidiBuffer midi;
        juce::int64 pos = 0;
        for (; pos < 8 * 512; pos += 512) // the thread's own first touches (stack), before listening
        {
            remplir(b, pos);
            p.processBlock(b, midi);
        }
        p.autoReglage().demarrer();
        long fautes = 0;
        for (; p.autoReglage().ecouteEnCours() && pos < 8 * 48000; pos += 512)
        {
            remplir(b, pos);
            const long avant = fautesPage();
            p.processBlock(b, midi);
            fautes += fautesPage() - avant;
        }
        EXPECT_FALSE(p.autoReglage().ecouteEnCours()) << "the capture filled";
        EXPECT_EQ(p.autoReglage().ecrits.load(), p.autoReglage().longueurCapture());
        EXPECT_EQ(fautes, 0) << canaux << " channel(s)";
        p.setPlayHead(nullptr);
    }
}

TEST(Processeur, ExtraChannelsAreCleared)
{
    ModulationProcessor p;
    preparer(p, 2, 256);
    juce::AudioBuffer<float> b(4, 256);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 256; ++i) b.setSample(c, i, 0.5f);
    traiter(p, b);
    EXPECT_EQ(b.getMagnitude(2, 0, 256), 0.0f);
    EXPECT_EQ(b.getMagnitude(3, 0, 256), 0.0f);
    EXPECT_GT(b.getMagnitude(0, 0, 256), 0.0f);
}

TEST(Processeur, HostTempoAndBarLength)
{
    struct Cas
    {
        double bpm;
        int num, den;
        double tempoAttendu, mesureAttendue;
    };
    // Starting from 100 BPM in 4/4, each case is one block.
    const Cas cas[] = {{100.0, 6, 8, 100.0, 3.0},
                       {0.0, 1, 32, 100.0, 0.5},
                       {1.0, 64, 4, 100.0, 32.0},
                       {std::numeric_limits<double>::infinity(), 0, 4, 100.0, 32.0},
                       {std::numeric_limits<double>::quiet_NaN(), 3, -4, 100.0, 32.0},
                       {140.0, 3, 4, 140.0, 3.0}};
    ModulationProcessor p;
    TeteFactice tete;
    p.setPlayHead(&tete);
    preparer(p, 2, 128);
    EXPECT_FALSE(p.releves().tempoRecu.load());
    juce::AudioBuffer<float> b(2, 128);
    for (const auto& c : cas)
    {
        tete.position = TeteFactice::enLecture(c.bpm, 0.0, c.num, c.den);
        traiter(p, b);
        EXPECT_EQ(p.releves().tempoHote.load(), c.tempoAttendu) << c.bpm;
        EXPECT_EQ(p.releves().tempsParMesure.load(), c.mesureAttendue) << c.num << "/" << c.den;
        EXPECT_TRUE(p.releves().tempoRecu.load());
    }
    p.setPlayHead(nullptr);
}

// While the host plays in sync, the LFO starts at the host's phase and each sub-block gets its
// own ppq: at 120 BPM a 1/16 cycle is 0.25 quarter, and a second sub-block at ppq 8.02 must
// find the LFO exactly where it already is.
TEST(Processeur, SyncedLfoFollowsTheSubBlockPositions)
{
    ModulationProcessor p;
    essai::poser(p.arbre(), "sync", 1);
    essai::poser(p.arbre(), "note", 0);
    TeteFactice tete;
    tete.position = TeteFactice::enLecture(120.0, 8.05);
    p.setPlayHead(&tete);
    preparer(p, 2, 960);
    juce::AudioBuffer<float> b(2, 960);
    remplir(b, 0);
    traiter(p, b);
    // 8.05 / 0.25 = 32.2 cycles: phase 0.2 on an even cycle, then 960 samples at 8 Hz = 0.16 cycle.
    EXPECT_NEAR(p.moteur().lfo().phaseDoublePubliee.load(), 0.36, 1e-9);
    EXPECT_NEAR(p.moteur().lfo().vitessePubliee.load(), 8.0, 1e-12);
    p.setPlayHead(nullptr);
}

TEST(Processeur, NaNInputStaysOutOfEngineAndMeasurements)
{
    ModulationProcessor p;
    essai::poser(p.arbre(), "mix", 100);
    preparer(p, 2, 480);
    juce::AudioBuffer<float> b(2, 480);
    for (int bloc = 0; bloc < 20; ++bloc)
    {
        remplir(b, bloc * 480);
        if (bloc == 5)
        {
            b.setSample(0, 100, std::numeric_limits<float>::quiet_NaN());
            b.setSample(1, 200, std::numeric_limits<float>::infinity());
        }
        traiter(p, b);
        if (bloc <= 5) continue;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 480; ++i)
            {
                ASSERT_TRUE(std::isfinite(b.getSample(c, i))) << bloc << " " << i;
            }
    }
    EXPECT_TRUE(std::isfinite(p.releves().creteSortie.load()));
    EXPECT_TRUE(std::isfinite(p.releves().correlation.load()));
    EXPECT_TRUE(std::isfinite(p.releves().niveauSortie.load()));
    EXPECT_TRUE(std::isfinite(p.releves().perteMono.load()));
    for (int i = 0; i < Releves::TAILLE_STEREO; ++i)
        ASSERT_TRUE(std::isfinite(p.releves().stereoGauche[static_cast<size_t>(i)].load()) &&
                    std::isfinite(p.releves().stereoDroite[static_cast<size_t>(i)].load()));
}

// A NaN the dry path passes to the output is not measured.
TEST(Processeur, NaNOutputIsNotMeasured)
{
    ModulationProcessor p;
    essai::poser(p.arbre(), "mix", 0);
    preparer(p, 2, 480);
    juce::AudioBuffer<float> b(2, 480);
    b.clear();
    for (int i = 0; i < 480; ++i) b.setSample(0, i, std::numeric_limits<float>::quiet_NaN());
    for (int i = 0; i < 480; ++i) b.setSample(1, i, 0.25f);
    traiter(p, b);
    EXPECT_EQ(p.releves().creteSortie.load(), 0.0f);
    EXPECT_EQ(p.releves().posStereo.load(), 0);
    EXPECT_EQ(p.releves().correlation.load(), 1.0f);
    EXPECT_EQ(p.releves().niveauSortie.load(), -150.0f);
    EXPECT_EQ(p.releves().posHisto.load(), 1);
}

TEST(Processeur, StereoRingsAndMonoInstance)
{
    ModulationProcessor p;
    essai::poser(p.arbre(), "mix", 0);
    preparer(p, 1, 512);
    juce::AudioBuffer<float> b(1, 512);
    for (int bloc = 0; bloc < 8; ++bloc) // 4096 samples: every second one is stored
    {
        for (int i = 0; i < 512; ++i) b.setSample(0, i, static_cast<float>(bloc * 512 + i) / 8192.0f);
        traiter(p, b);
    }
    EXPECT_EQ(p.releves().posStereo.load(), 2048);
    // The newest pair is the last odd sample, 4095, and the oldest kept is sample 1.
    EXPECT_EQ(p.releves().stereoGauche[2047].load(), 4095.0f / 8192.0f);
    EXPECT_EQ(p.releves().stereoDroite[2047].load(), 4095.0f / 8192.0f);
    EXPECT_EQ(p.releves().stereoGauche[0].load(), 1.0f / 8192.0f);
    EXPECT_EQ(p.releves().correlation.load(), 1.0f);
    EXPECT_EQ(p.releves().perteMono.load(), 0.0f);
    EXPECT_EQ(p.releves().largeurMesuree.load(), 0.0f);
    EXPECT_GT(p.releves().niveauSortie.load(), -20.0f);
}

TEST(StatistiquesStereo, KnownSignals)
{
    struct Cas
    {
        const char* nom;
        double A, B, C;
        int canaux;
        float correlation, perteMono, largeur, niveau;
    };
    const double a = 0.25; // power of a 0.5-amplitude square
    const Cas cas[] = {
        {"identical", a, a, a, 2, 1.0f, 0.0f, 0.0f, -6.0206f},
        {"opposite", a, a, -a, 2, -1.0f, -60.0f, 9.99f, -6.0206f},
        {"one silent", a, 0.0, 0.0, 2, 0.0f, -3.0103f, 1.0f, -9.0309f},
        {"mono", a, a, a, 1, 1.0f, 0.0f, 0.0f, -6.0206f},
        {"silence", 0.0, 0.0, 0.0, 2, 1.0f, 0.0f, 0.0f, -150.0f},
    };
    for (const auto& c : cas)
    {
        const auto s = StatistiquesStereo::depuisPuissances(c.A, c.B, c.C, c.canaux);
        EXPECT_NEAR(s.correlation, c.correlation, 1e-4) << c.nom;
        EXPECT_NEAR(s.perteMono, c.perteMono, 1e-3) << c.nom;
        EXPECT_NEAR(s.largeurMesuree, c.largeur, 1e-4) << c.nom;
        EXPECT_NEAR(s.niveauSortie, c.niveau, 1e-3) << c.nom;
    }
}

// The same statistics through the whole callback, once the smoothing has settled.
TEST(Processeur, StereoStatisticsThroughTheCallback)
{
    struct Cas
    {
        float droiteParGauche;
        float correlation, perteMono;
    };
    const Cas cas[] = {{1.0f, 1.0f, 0.0f}, {-1.0f, -1.0f, -60.0f}, {0.0f, 0.0f, -3.0103f}};
    for (const auto& c : cas)
    {
        ModulationProcessor p;
        essai::poser(p.arbre(), "mix", 0);
        preparer(p, 2, 480);
        juce::AudioBuffer<float> b(2, 480);
        for (int bloc = 0; bloc < 1000; ++bloc) // 10 s: the 10 ms smoothing has settled
        {
            remplir(b, bloc * 480);
            for (int i = 0; i < 480; ++i) b.setSample(1, i, c.droiteParGauche * b.getSample(0, i));
            traiter(p, b);
        }
        EXPECT_NEAR(p.releves().correlation.load(), c.correlation, 1e-3) << c.droiteParGauche;
        EXPECT_NEAR(p.releves().perteMono.load(), c.perteMono, 1e-2) << c.droiteParGauche;
    }
}

namespace
{
// A host position as some LV2 hosts give it: tempo, signature, bar, sample position and the
// playing state, optionally a ppq.
juce::AudioPlayHead::PositionInfo positionHote(std::optional<double> bpm,
                                               std::optional<juce::int64> echantillons,
                                               std::optional<double> ppq, bool enLecture,
                                               bool enregistre = false)
{
    juce::AudioPlayHead::PositionInfo info;
    if (bpm) info.setBpm(*bpm);
    if (echantillons) info.setTimeInSamples(*echantillons);
    if (ppq) info.setPpqPosition(*ppq);
    info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
    info.setBarCount(8);
    info.setIsPlaying(enLecture);
    info.setIsRecording(enregistre);
    return info;
}
} // namespace

// The synced LFO after one 960-sample block at 48 kHz, 1/16 at 120 BPM (8 Hz): locked to ppq 8.05
// it ends at 0.2 + 0.16 = 0.36; unlocked it runs free from 0 to 0.16. Sample 193200 is ppq 8.05.
TEST(Processeur, HostPositionWithoutPpq)
{
    struct Cas
    {
        const char* nom;
        juce::AudioPlayHead::PositionInfo position;
        double phase;
    };
    const Cas cas[] = {
        {"ppq given, samples disagreeing", positionHote(120.0, 0, 8.05, true), 0.36},
        {"ppq given, stopped", positionHote(120.0, 193200, 8.05, false), 0.16},
        {"samples and tempo, playing", positionHote(120.0, 193200, {}, true), 0.36},
        {"samples and tempo, recording", positionHote(120.0, 193200, {}, false, true), 0.36},
        {"samples and tempo, stopped", positionHote(120.0, 193200, {}, false), 0.16},
        {"samples without tempo, playing", positionHote({}, 193200, {}, true), 0.16},
        {"samples with a zero tempo, playing", positionHote(0.0, 193200, {}, true), 0.16},
        {"tempo without samples, playing", positionHote(120.0, {}, {}, true), 0.16},
    };
    for (const auto& c : cas)
    {
        ModulationProcessor p;
        essai::poser(p.arbre(), "sync", 1);
        essai::poser(p.arbre(), "note", 0);
        TeteFactice tete;
        tete.position = c.position;
        p.setPlayHead(&tete);
        preparer(p, 2, 960);
        juce::AudioBuffer<float> b(2, 960);
        remplir(b, 0);
        traiter(p, b);
        EXPECT_NEAR(p.moteur().lfo().phaseDoublePubliee.load(), c.phase, 1e-9) << c.nom;
        p.setPlayHead(nullptr);
    }
}

// Block after block, a host giving only samples and tempo drives the synced LFO exactly as one
// giving the ppq of the same positions: 93 BPM in 6/8, one bar (3 quarters) per cycle.
TEST(Processeur, SyncedLfoLocksToTheSamplePosition)
{
    constexpr double bpm = 93.0;
    constexpr int bloc = 512;
    constexpr juce::int64 debut = 1234567;
    ModulationProcessor avecPpq, sansPpq, libre;
    TeteFactice teteAvec, teteSans;
    avecPpq.setPlayHead(&teteAvec);
    sansPpq.setPlayHead(&teteSans);
    for (auto* p : {&avecPpq, &sansPpq, &libre})
    {
        essai::poser(p->arbre(), "sync", 1);
        essai::poser(p->arbre(), "note", 8);
        preparer(*p, 2, bloc);
    }
    juce::AudioBuffer<float> b(2, bloc);
    for (int i = 0; i < 40; ++i)
    {
        const juce::int64 pos = debut + i * bloc;
        teteAvec.position =
            TeteFactice::enLecture(bpm, static_cast<double>(pos) * bpm / 60.0 / ECHANTILLONNAGE, 6, 8);
        auto sans = positionHote(bpm, pos, {}, true);
        sans.setTimeSignature(juce::AudioPlayHead::TimeSignature{6, 8});
        teteSans.position = sans;
        for (auto* p : {&avecPpq, &sansPpq, &libre})
        {
            remplir(b, pos);
            traiter(*p, b);
        }
        ASSERT_NEAR(sansPpq.moteur().lfo().phaseDoublePubliee.load(),
                    avecPpq.moteur().lfo().phaseDoublePubliee.load(), 1e-9)
            << "block " << i;
        // Locked, the LFO is far from where it would run free from phase 0.
        ASSERT_GT(std::abs(sansPpq.moteur().lfo().phaseDoublePubliee.load() -
                           libre.moteur().lfo().phaseDoublePubliee.load()),
                  0.5)
            << "block " << i;
    }
    avecPpq.setPlayHead(nullptr);
    sansPpq.setPlayHead(nullptr);
}
