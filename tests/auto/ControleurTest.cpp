// The Auto controller inside the processor: real 100 ms timer on the message loop, this thread
// playing the host's audio thread.
#include "plugin/ModulationProcessor.h"
#include "tests/auto/Signaux.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/CompteurAllocations.h"
#include "tests/commun/Processeur.h"

#include <gtest/gtest.h>
#include <stdexcept>

using kerbane::autoreglage::Auto;
using kerbane::autoreglage::Resultat;

namespace
{
constexpr double ECHANTILLONNAGE = 48000.0;
constexpr int DELAI_MS = 20000;

const juce::String PAS_PRET =
    juce::String::fromUTF8("Auto : le plugin n'est pas encore prêt : relance la lecture.");
const juce::String RIEN_ENTENDU = juce::String::fromUTF8(
    "Auto : je n'ai rien entendu : lance la lecture d'un passage où ta piste joue, puis clique sur Auto.");

// What the worker was given, copied there; the test thread reads it once the state has left
// `calcul`, after the message thread joined the worker.
struct Enregistrement
{
    juce::AudioBuffer<float> audio;
    double echantillonnage = 0.0;
};

// A compute function that keeps a copy of the recording, then computes with `suite` if given.
Auto::FonctionCalcul garder(std::shared_ptr<Enregistrement> e, Auto::FonctionCalcul suite = {})
{
    // The shared pointer keeps the recording alive for as long as the worker or the test still
    // holds it. Without `suite` the result has no settings and no error, which the controller
    // takes as a success and ends in `applique`.
    return [e, suite](const juce::AudioBuffer<float>& b, double echantillonnage)
    {
        e->audio.makeCopyOf(b);
        e->echantillonnage = echantillonnage;
        return suite ? suite(b, echantillonnage) : Resultat{};
    };
}

// Counts the host-visible gestures per parameter index.
struct Gestes : juce::AudioProcessorListener
{
    // One total for each kind of call, whatever the parameter. They are atomic because the
    // callbacks can come on another thread than the one reading the totals.
    std::atomic<int> debuts{0}, fins{0};
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++debuts; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++fins; }
};

// A processor that is created, clicked and destroyed on the message thread while the test body
// plays the audio thread. The usual order is preparer, cliquer, jouer, then attendreEtat, since
// the outcome arrives later from the timer and the worker.
class Controleur : public ::testing::Test
{
protected:
    std::unique_ptr<ModulationProcessor> p;
    // Decaying notes without gaps: every block is audible. It outlasts the six seconds of the capture.
    const juce::AudioBuffer<float> musique =
        essai::notes(ECHANTILLONNAGE, 8.0, 0.0, 0.25, 0.25, 0.08, 660.0, 0.5f);

    void SetUp() override
    {
        ASSERT_TRUE(essai::surMessages([this] { p = std::make_unique<ModulationProcessor>(); }));
    }
    void TearDown() override
    {
        EXPECT_TRUE(essai::surMessages([this] { p.reset(); }));
    }

    Auto& a() { return p->autoReglage(); }

    void preparer(double echantillonnage, int canaux = 2, int bloc = 512)
    {
        // The assertion in a helper leaves the helper alone, not the test that called it.
        ASSERT_TRUE(essai::preparer(*p, echantillonnage, canaux, bloc));
    }

    // The host's audio thread: `n` samples of `source` from `debut`, in blocks, processed in place.
    void jouer(const juce::AudioBuffer<float>& source, int debut, int n, int bloc = 512)
    {
        juce::AudioBuffer<float> tampon(source.getNumChannels(), bloc);
        juce::MidiBuffer midi;
        for (int fait = 0; fait < n; fait += bloc)
        {
            // The last block may be short: 48000 samples in blocks of 512 make 93 whole blocks and
            // one of 384.
            const int k = std::min(bloc, n - fait);
            // The final `true` reuses the memory already held, so a shorter last block costs no
            // new allocation. The old contents need not be kept, as every channel is copied again
            // below.
            tampon.setSize(source.getNumChannels(), k, false, false, true);
            // Only the start of a block wraps around the source, so a block must not straddle its
            // end. The eight seconds of `musique` are 384000 samples, exactly 750 blocks of 512.
            for (int c = 0; c < source.getNumChannels(); ++c)
                tampon.copyFrom(c, 0, source, c, (debut + fait) % source.getNumSamples(), k);
            p->processBlock(tampon, midi);
        }
    }

    void cliquer()
    {
        // Returns once the click has been handled, so a test can check the state and the message
        // on its next line.
        ASSERT_TRUE(essai::surMessages([this] { a().cliquer(); }));
    }
    bool minuterie()
    {
        // The timer belongs to the message thread, so the question is asked there and the answer
        // brought back through the captured local.
        bool marche = false;
        EXPECT_TRUE(essai::surMessages([&] { marche = a().isTimerRunning(); }));
        return marche;
    }
    bool attendreEtat(int etat)
    {
        // This polls, so it suits states that last until the test acts: a brief `calcul` could
        // pass between two looks unless the compute function is held back.
        return essai::attendreQue([&] { return a().etat == etat; }, DELAI_MS);
    }
    // Moves the start of the listening 25 s back, so the next tick sees the time limit.
    void vingtCinqSecondesPlusTard()
    {
        ASSERT_TRUE(essai::surMessages([this] { a().vieillirEcoute(25000.0); }));
    }
    float valeur(const char* id) { return essai::brut(p->arbre(), id); }
    void regler(const char* id, float v)
    {
        ASSERT_TRUE(essai::surMessages([&] { essai::poser(p->arbre(), id, v); }));
    }
    void remplacerCalcul(Auto::FonctionCalcul f)
    {
        // Assigned on the message thread, where clicks are handled, so a click cannot meet a
        // half-replaced function.
        ASSERT_TRUE(essai::surMessages([&] { a().fonctionCalcul = std::move(f); }));
    }
    void nommerPiste(const char* nom)
    {
        // The name is written from the test thread, hence the member's own lock around it.
        const std::lock_guard<std::mutex> verrou(p->membre().verrou);
        p->membre().piste = nom;
    }
};
} // namespace

TEST_F(Controleur, StartIsRefusedUntilPreparedWithAComputeFunction)
{
    cliquer(); // never prepared
    EXPECT_EQ(a().etat, Auto::echec);
    EXPECT_EQ(a().messageActuel(), PAS_PRET);
    EXPECT_FALSE(minuterie());

    preparer(ECHANTILLONNAGE);
    // Six seconds at 48000 Hz.
    EXPECT_EQ(a().longueurCapture(), 288000);
    // Keeps the processor's own function to put back below. An empty one is refused with the same
    // message as a missing preparation.
    auto calcul = a().fonctionCalcul;
    remplacerCalcul({});
    cliquer();
    EXPECT_EQ(a().etat, Auto::echec);
    EXPECT_EQ(a().messageActuel(), PAS_PRET);

    remplacerCalcul(calcul); // after a failure a click starts a new listening
    cliquer();
    EXPECT_EQ(a().etat, Auto::ecoute);
    EXPECT_TRUE(a().ecouteEnCours());
    EXPECT_TRUE(a().messageActuel().isEmpty());
    EXPECT_TRUE(minuterie());
}

TEST_F(Controleur, LoudInputIsAppliedThenRevertedExactly)
{
    preparer(ECHANTILLONNAGE);
    nommerPiste("Drums");
    regler("mode", 2);
    regler("rate", 3.37f);
    regler("mix", 77);
    regler("coupeHaut", 4321);
    regler("voix", 4);
    // Read back after setting, so that any rounding by a parameter's range is already in the
    // values compared at the end. They are set away from the defaults, such as 77 for a mix of 50,
    // so a return to defaults would not pass for a revert.
    std::vector<float> avant;
    for (const auto* id : IDS_PARAMETRES) avant.push_back(valeur(id));
    Gestes gestes;
    p->addListener(&gestes);
    auto vu = std::make_shared<Enregistrement>();
    remplacerCalcul(garder(vu, a().fonctionCalcul));

    cliquer();
    ASSERT_EQ(a().etat, Auto::ecoute);
    // 562 blocks of 512 make 287744 samples, which leaves room for 256, half a block.
    jouer(musique, 0, 288000 - 256);
    EXPECT_TRUE(a().ecouteEnCours());
    EXPECT_EQ(a().ecrits, 288000 - 256);
    // The block overshoots on purpose: its first 256 samples complete the capture and the other
    // 256 are dropped.
    jouer(musique, 288000 - 256, 512); // the capture takes what it still has room for
    EXPECT_FALSE(a().ecouteEnCours());
    EXPECT_EQ(a().ecrits, 288000);

    ASSERT_TRUE(attendreEtat(Auto::applique));
    EXPECT_FALSE(minuterie());
    // The worker got the input as it arrived, before the engine processed the blocks.
    ASSERT_EQ(vu->audio.getNumSamples(), 288000);
    ASSERT_EQ(vu->audio.getNumChannels(), 2);
    EXPECT_EQ(vu->echantillonnage, ECHANTILLONNAGE);
    // The step of 997 shares no factor with the block size of 512, so the 289 positions checked on
    // each channel fall at varied places within the blocks.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 288000; i += 997)
            ASSERT_EQ(vu->audio.getSample(c, i), musique.getSample(c, i)) << c << " " << i;
    // The track name comes from the link member; no host tempo was ever given.
    EXPECT_EQ(a().messageActuel(),
              juce::String::fromUTF8("Batterie (nom de la piste) (tempo inconnu) : Flanger lent — "
                                     "Rate 0,20 Hz, Depth 60 %, Feedback 40 %, Mix 25 %"));
    ASSERT_EQ(a().dernierResultat().reglages.size(), 14u);
    for (const auto& [id, v] : a().dernierResultat().reglages)
        EXPECT_FLOAT_EQ(valeur(id.toRawUTF8()), v) << id;
    // Each setting applied is one complete gesture for the host, a begin and an end, so 14
    // settings give 14 of each.
    EXPECT_EQ(gestes.debuts, 14);
    EXPECT_EQ(gestes.fins, 14);
    EXPECT_EQ(a().valeursRemplacees().size(), 14u);

    // A click in the `applique` state reverts. It makes 14 more gestures, hence 28, and empties
    // the list of replaced values.
    cliquer();
    EXPECT_EQ(a().etat, Auto::attente);
    EXPECT_EQ(a().messageActuel(), juce::String::fromUTF8("Réglages d'avant l'Auto remis."));
    EXPECT_TRUE(a().valeursRemplacees().empty());
    // Compares every parameter, not just the 14 that were changed, and for exact equality.
    for (size_t i = 0; i < IDS_PARAMETRES.size(); ++i)
        EXPECT_EQ(valeur(IDS_PARAMETRES[i]), avant[i]) << IDS_PARAMETRES[i];
    EXPECT_EQ(gestes.debuts, 28);
    EXPECT_EQ(gestes.fins, 28);
    // The listener is a local while the processor lives until TearDown, so it must be taken off
    // before the test returns.
    p->removeListener(&gestes);
}

TEST_F(Controleur, ComputeFunctionTakesTheHostTempoAndBarLength)
{
    // A host at 100 BPM in 6/8. The time signature matters as much as the tempo here: with bars of
    // four quarter notes, two bars would last 4.8 s instead of 3.6 s.
    struct Tete : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm(100.0);
            info.setPpqPosition(0.0);
            info.setTimeSignature(TimeSignature{6, 8});
            info.setIsPlaying(true);
            return info;
        }
    } tete;
    p->setPlayHead(&tete);
    preparer(ECHANTILLONNAGE);
    // The surrounding spaces and the capital letters must not prevent the name from being
    // recognised as drums.
    nommerPiste("  Kick In ");
    cliquer();
    jouer(musique, 0, 288000);
    ASSERT_TRUE(attendreEtat(Auto::applique));
    // A 6/8 bar is three quarter notes: "2 bars" at 100 BPM is 100 / 60 / 6 = 0.28 Hz.
    EXPECT_EQ(a().messageActuel(),
              juce::String::fromUTF8("Batterie (nom de la piste) à 100 BPM : Flanger lent — "
                                     "Rate 2 bars (0,28 Hz), Depth 60 %, Feedback 40 %, Mix 25 %"));
    EXPECT_EQ(valeur("sync"), 1.0f);
    EXPECT_EQ(valeur("note"), 9.0f);
    // The processor outlives `tete`, so it must let go of the pointer before the test returns.
    p->setPlayHead(nullptr);
}

TEST_F(Controleur, ClickWhileListeningStops)
{
    preparer(ECHANTILLONNAGE);
    cliquer();
    jouer(musique, 0, 48000);
    EXPECT_EQ(a().ecrits, 48000);
    cliquer();
    EXPECT_EQ(a().etat, Auto::attente);
    EXPECT_EQ(a().messageActuel(), juce::String::fromUTF8("Auto arrêté."));
    EXPECT_FALSE(a().ecouteEnCours());
    EXPECT_FALSE(minuterie());
    // Blocks that arrive after the stop are ignored. The count stays at 48000 because stopping
    // does not reset it.
    jouer(musique, 0, 48000);
    EXPECT_EQ(a().ecrits, 48000);
}

TEST_F(Controleur, ClickWhileComputingChangesNothing)
{
    preparer(ECHANTILLONNAGE);
    auto libre = std::make_shared<juce::WaitableEvent>();
    remplacerCalcul(
        [libre](const juce::AudioBuffer<float>&, double)
        {
            // Holds the worker, and so the `calcul` state, until the test signals. The time limit
            // lets the worker end even if an assertion leaves the test before the signal.
            libre->wait(DELAI_MS);
            return Resultat{{{"mix", 33.0f}}, "essai", {}};
        });
    cliquer();
    jouer(musique, 0, 288000);
    ASSERT_TRUE(attendreEtat(Auto::calcul));
    EXPECT_TRUE(minuterie());
    // This click must neither cancel the computation nor start a new listening: state, message and
    // parameter stay as they were, and the result is still applied afterwards.
    cliquer();
    EXPECT_EQ(a().etat, Auto::calcul);
    EXPECT_TRUE(a().messageActuel().isEmpty());
    EXPECT_EQ(valeur("mix"), 50.0f);
    libre->signal();
    ASSERT_TRUE(attendreEtat(Auto::applique));
    EXPECT_EQ(valeur("mix"), 33.0f);
    EXPECT_EQ(a().messageActuel(), "essai");
}

TEST_F(Controleur, SampleRateChangeWhileListeningDisarmsTheCapture)
{
    preparer(ECHANTILLONNAGE);
    cliquer();
    jouer(musique, 0, 48000);
    EXPECT_EQ(a().ecrits, 48000);
    // A new rate resizes the capture to 6 x 44100 = 264600 samples and drops the 48000 already
    // recorded. The state remains `ecoute`, yet nothing more is recorded.
    preparer(44100.0);
    EXPECT_EQ(a().etat, Auto::ecoute);
    EXPECT_FALSE(a().ecouteEnCours());
    EXPECT_EQ(a().ecrits, 0);
    EXPECT_EQ(a().longueurCapture(), 264600);
    jouer(musique, 0, 48000);
    EXPECT_EQ(a().ecrits, 0);
    // Unless clicked again, the attempt ends at the time limit as if nothing was heard.
    vingtCinqSecondesPlusTard();
    ASSERT_TRUE(attendreEtat(Auto::echec));
    EXPECT_EQ(a().messageActuel(), RIEN_ENTENDU);
    EXPECT_FALSE(minuterie());

    // Preparing again for the same rate and channels changes nothing.
    cliquer();
    jouer(musique, 0, 4800);
    // The block size differs, 256 instead of 512, but the capture depends on rate and channels, so
    // the listening goes on with its 4800 samples.
    preparer(44100.0, 2, 256);
    EXPECT_TRUE(a().ecouteEnCours());
    EXPECT_EQ(a().ecrits, 4800);
}

TEST_F(Controleur, ClearedAndQuietBlocksDoNotCount)
{
    preparer(ECHANTILLONNAGE);
    cliquer();
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> bloc(2, 512);
    bloc.clear(); // marked as cleared
    p->processBlock(bloc, midi);
    EXPECT_EQ(a().ecrits, 0);

    // Just under the threshold of 0.001, with both signs because the peak is an absolute value.
    // The single sample sits on the second channel, so looking at the first alone would not be
    // enough to judge a block.
    for (const float crete : {0.000999f, -0.000999f})
    {
        bloc.clear();
        bloc.setSample(1, 100, crete); // also marks the buffer as written
        p->processBlock(bloc, midi);
        EXPECT_EQ(a().ecrits, 0) << crete;
    }
    for (const float crete : {0.001f, -0.001f})
    {
        // Cleared again each time because processBlock has written its output into the same
        // buffer.
        bloc.clear();
        bloc.setSample(1, 100, crete);
        const int avant = a().ecrits;
        p->processBlock(bloc, midi);
        // One sample at the threshold is enough for the whole block of 512 to be recorded, quiet
        // samples included.
        EXPECT_EQ(a().ecrits, avant + 512) << crete;
    }
}

TEST_F(Controleur, TimeLimitComputesOnWhatWasHeard)
{
    preparer(ECHANTILLONNAGE);
    // Written by the worker and read here. The reference stays valid because the test waits for
    // `applique` before it returns.
    std::atomic<int> longueur{0};
    remplacerCalcul(
        [&longueur](const juce::AudioBuffer<float>& b, double echantillonnage)
        {
            longueur = b.getNumSamples();
            EXPECT_EQ(echantillonnage, ECHANTILLONNAGE);
            return Resultat{{{"depth", 12.0f}}, "court", {}};
        });

    // Just under two seconds of sound within the limit: nothing heard.
    cliquer();
    // 480 divides 96000, so the count can stop exactly one block short: 199 blocks, 95520 samples
    // or 1.99 s.
    jouer(musique, 0, 96000 - 480, 480);
    vingtCinqSecondesPlusTard();
    ASSERT_TRUE(attendreEtat(Auto::echec));
    EXPECT_EQ(a().messageActuel(), RIEN_ENTENDU);
    // Still zero: the compute function was not even called.
    EXPECT_EQ(longueur, 0);
    EXPECT_EQ(valeur("depth"), 50.0f);

    // Exactly two seconds are enough; the computation runs on them.
    cliquer();
    // A new listening starts from zero. Were the earlier 95520 samples kept, the two-second limit
    // below would prove nothing.
    EXPECT_EQ(a().ecrits, 0);
    jouer(musique, 0, 96000, 480);
    vingtCinqSecondesPlusTard();
    ASSERT_TRUE(attendreEtat(Auto::applique));
    EXPECT_EQ(longueur, 96000);
    EXPECT_EQ(valeur("depth"), 12.0f);
}

TEST_F(Controleur, FailedComputationsChangeNoParameter)
{
    preparer(ECHANTILLONNAGE);
    struct Cas
    {
        Auto::FonctionCalcul calcul;
        const char* message;
    };
    // Three ways to fail: a standard exception, a thrown value of another type, and a result that
    // carries an error. The last one also carries a setting, which must be ignored, and its text
    // is shown between "Auto : " and a full stop.
    const Cas cas[] = {
        {[](const juce::AudioBuffer<float>&, double) -> Resultat { throw std::runtime_error("panne"); },
         "Auto : le calcul a échoué."},
        {[](const juce::AudioBuffer<float>&, double) -> Resultat { throw 42; }, "Auto : le calcul a échoué."},
        {[](const juce::AudioBuffer<float>&, double)
         {
             return Resultat{{{"mix", 11.0f}},
                             "ignored",
                             juce::String::fromUTF8("le son est trop faible pour l'écouter")};
         },
         "Auto : le son est trop faible pour l'écouter."},
    };
    // All the cases share one processor, so each click after the first also starts from the
    // `echec` state left by the previous case.
    for (const auto& c : cas)
    {
        remplacerCalcul(c.calcul);
        cliquer();
        jouer(musique, 0, 288000);
        ASSERT_TRUE(attendreEtat(Auto::echec)) << c.message;
        EXPECT_EQ(a().messageActuel(), juce::String::fromUTF8(c.message));
        EXPECT_EQ(valeur("mix"), 50.0f);
        EXPECT_FALSE(minuterie());
    }
}

TEST_F(Controleur, UnknownIdsAreSkipped)
{
    preparer(ECHANTILLONNAGE);
    remplacerCalcul(
        [](const juce::AudioBuffer<float>&, double) {
            // The unknown id comes first, so the test also shows that skipping it does not stop
            // the settings after it.
            return Resultat{{{"inconnu", 5.0f}, {"mix", 33.0f}, {"coupeBas", 5000.0f}}, "partiel", {}};
        });
    cliquer();
    jouer(musique, 0, 288000);
    ASSERT_TRUE(attendreEtat(Auto::applique));
    EXPECT_EQ(valeur("mix"), 33.0f);
    EXPECT_EQ(valeur("coupeBas"), 1000.0f); // limited to the parameter's range
    const auto& avant = a().valeursRemplacees();
    // Two entries for three settings: the unknown id leaves none. The others keep the order of the
    // result, with the values they had before, and the next click puts those back.
    ASSERT_EQ(avant.size(), 2u);
    EXPECT_EQ(avant[0], std::make_pair(juce::String("mix"), 50.0f));
    EXPECT_EQ(avant[1], std::make_pair(juce::String("coupeBas"), 80.0f));
    cliquer();
    EXPECT_EQ(valeur("mix"), 50.0f);
    EXPECT_EQ(valeur("coupeBas"), 80.0f);
}

TEST_F(Controleur, DestroyingTheProcessorJoinsTheWorker)
{
    preparer(ECHANTILLONNAGE);
    // The worker ends only once the destruction has begun, however slow the machine.
    auto destruction = std::make_shared<juce::WaitableEvent>(true);
    auto fini = std::make_shared<std::atomic<bool>>(false);
    auto aAttendu = std::make_shared<std::atomic<bool>>(false);
    remplacerCalcul(
        [destruction, fini, aAttendu](const juce::AudioBuffer<float>&, double)
        {
            *aAttendu = destruction->wait(DELAI_MS);
            *fini = true;
            return Resultat{};
        });
    cliquer();
    jouer(musique, 0, 288000);
    ASSERT_TRUE(attendreEtat(Auto::calcul));
    EXPECT_FALSE(*fini);
    bool finiALaDestruction = false;
    ASSERT_TRUE(essai::surMessages(
        [&]
        {
            // The signal and the destruction share one callback, so the message thread goes
            // straight on to destroy the processor. `fini` is read right after: it is certain to
            // be true only if the destructor waited for the worker.
            destruction->signal();
            p.reset();
            finiALaDestruction = *fini;
        }));
    // True when the signal released the worker, false if its wait merely ran out, in which case
    // the check below would mean nothing.
    EXPECT_TRUE(*aAttendu);
    EXPECT_TRUE(finiALaDestruction);
}

TEST(ControleurSeul, MonoInputFillsBothChannels)
{
    // Plays `entree` as one block to a capture prepared for `canaux`, ends the listening and
    // returns the recording the worker got.
    const auto enregistrer = [](int canaux, const juce::AudioBuffer<float>& entree)
    {
        Auto a;
        a.preparerCapture(ECHANTILLONNAGE, canaux);
        auto vu = std::make_shared<Enregistrement>();
        a.fonctionCalcul = garder(vu);
        // EXPECT rather than ASSERT, because the lambda returns a value and a fatal assertion can
        // only be used where the return type is void.
        EXPECT_TRUE(essai::surMessages([&] { a.demarrer(); }));
        a.ecouter(entree);
        EXPECT_EQ(a.ecrits, entree.getNumSamples());
        EXPECT_TRUE(essai::surMessages([&] { a.finirEcoute(); }));
        // The empty result leads to `applique`, and by then the worker has been joined, so its
        // copy can be read without a lock.
        EXPECT_TRUE(essai::attendreQue([&] { return a.etat == Auto::applique; }, DELAI_MS));
        return vu->audio;
    };

    // 2.5 s is 120000 samples, above the two seconds (96000) below which a listening counts as
    // having heard nothing.
    const auto mono = essai::notes(ECHANTILLONNAGE, 2.5, 0.0, 0.1, 0.05, 0.02, 440.0, 0.5f, 1);
    const auto deux = enregistrer(2, mono);
    ASSERT_EQ(deux.getNumChannels(), 2);
    ASSERT_EQ(deux.getNumSamples(), mono.getNumSamples());
    for (int i = 0; i < mono.getNumSamples(); ++i)
    {
        ASSERT_EQ(deux.getSample(0, i), mono.getSample(0, i)) << i;
        ASSERT_EQ(deux.getSample(1, i), mono.getSample(0, i)) << i;
    }

    // A capture prepared for one channel takes the first channel of a stereo block.
    auto stereo = essai::sinus(ECHANTILLONNAGE, 100000, 440.0, 0.5f);
    // The right channel is made half as loud, so taking it, or the average of both, would differ
    // from the left channel expected below.
    stereo.applyGain(1, 0, 100000, 0.5f);
    const auto un = enregistrer(1, stereo);
    ASSERT_EQ(un.getNumChannels(), 1);
    ASSERT_EQ(un.getNumSamples(), 100000);
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(un.getSample(0, i), stereo.getSample(0, i)) << i;
}

TEST(ControleurSeul, CaptureDoesNotAllocate)
{
    Auto a;
    a.preparerCapture(ECHANTILLONNAGE, 2);
    a.fonctionCalcul = [](const juce::AudioBuffer<float>&, double) { return Resultat{}; };
    ASSERT_TRUE(essai::surMessages([&] { a.demarrer(); }));
    const auto stereo = essai::sinus(ECHANTILLONNAGE, 512, 440.0, 0.5f);
    const auto mono = essai::sinus(ECHANTILLONNAGE, 512, 440.0, 0.5f, 1);
    juce::AudioBuffer<float> silence(2, 512);
    silence.clear();
    {
        // The buffers are built before this scope, so that what is counted comes from the calls to
        // `ecouter` alone.
        Surveillance surveillance;
        // 600 audible blocks of 512 are 307200 samples, more than the 288000 of the capture. The
        // run thus covers stereo, mono and silent blocks, the 563rd audible one that fits by half,
        // and the calls made once the capture is full.
        for (int i = 0; i < 600; ++i)
        {
            a.ecouter(i % 2 == 0 ? stereo : mono);
            a.ecouter(silence);
        }
        EXPECT_EQ(surveillance.allocations(), 0u);
    }
    EXPECT_EQ(a.ecrits, 288000); // filled on the way, and a full capture stops listening
    EXPECT_FALSE(a.ecouteEnCours());
    // Stopped on the message thread, where the ticks run, so none is in progress when `a` goes out
    // of scope.
    ASSERT_TRUE(essai::surMessages([&] { a.stopTimer(); }));
}
