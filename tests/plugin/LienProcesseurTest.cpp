/*
 * Runs a real processor against a fake analyser and checks the messages between them:
 * announcements, parameter changes, periodic measurements and track names. A test usually creates
 * the analyser, then the instance, waits for the announcement, plays audio at about real time and
 * reads the messages the analyser kept. Messages arrive asynchronously, so most results are
 * awaited under a time limit or read after a pause. The last test checks that the background
 * threads end with the instance, whatever the state of the link.
 */
#include "plugin/ModulationProcessor.h"
#include "services/Protocole.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/Processeur.h"
#include "tests/commun/FauxAnalyseur.h"
#include "tests/commun/Fils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using essai::maintenant;

namespace
{
// In milliseconds, an upper limit for the waits and not a fixed pause.
constexpr int DELAI = 5000;
constexpr double ECHANTILLONNAGE = 48000.0;
// 480 samples at 48000 Hz last 10 ms, the pace that jouer relies on.
constexpr int BLOC = 480;

juce::AudioProcessor::TrackProperties piste(const juce::String& nom)
{
    juce::AudioProcessor::TrackProperties proprietes;
    proprietes.name = nom;
    return proprietes;
}

class LienProcesseur : public ::testing::Test
{
protected:
    // The instance goes first, so that it closes its link while the analyser still exists.
    // Resetting an empty pointer does nothing, which covers a test that stopped early.
    void TearDown() override
    {
        processeur.reset();
        faux.reset();
    }

    // Returns void because ASSERT_TRUE requires it; a failure there leaves this function, not the
    // calling test.
    void creer(int canaux = 2)
    {
        processeur = std::make_unique<ModulationProcessor>();
        ASSERT_TRUE(essai::preparer(*processeur, ECHANTILLONNAGE, canaux, BLOC));
    }

    // Counts the announcements received so far, so a test waiting for a reconnection asks for 2,
    // not 1.
    bool annonces(size_t n, int delai = DELAI)
    {
        return essai::attendreQue([&] { return faux->nombre("bonjour") >= n; }, delai);
    }

    // Plays 10 ms blocks at about real time, an alternating signal of that peak, through the
    // host's bypass if asked.
    void jouer(int millisecondes, float crete, bool contourne = false)
    {
        // The channel count comes from the bus, so an instance made with creer(1) gets a mono
        // buffer.
        juce::AudioBuffer<float> tampon(processeur->getMainBusNumInputChannels(), BLOC);
        juce::MidiBuffer midi;
        const double fin = maintenant() + millisecondes;
        while (maintenant() < fin)
        {
            // Refilled for each block, because processing writes its output over the input. Every
            // sample has the magnitude crete, so the input peak is known exactly.
            for (int c = 0; c < tampon.getNumChannels(); ++c)
                for (int i = 0; i < BLOC; ++i) tampon.setSample(c, i, (i % 2 == 0 ? crete : -crete));
            if (contourne)
                processeur->processBlockBypassed(tampon, midi);
            else
                processeur->processBlock(tampon, midi);
            // Runs the message loop and paces the playback at the same time.
            essai::pomper(10);
        }
    }

    std::unique_ptr<FauxAnalyseur> faux;
    std::unique_ptr<ModulationProcessor> processeur;
};
} // namespace

TEST_F(LienProcesseur, TheInstanceAnnouncesItselfAndObeysSetMessages)
{
    faux = std::make_unique<FauxAnalyseur>(kerbane::reseau::premierPort());
    creer();
    // Asserted, because front() on an empty list would be undefined just below.
    ASSERT_TRUE(annonces(1));
    const auto bonjour = faux->recus("bonjour").front().message;
    EXPECT_EQ(bonjour["logiciel"].toString(), "Unknown") << "a test program is no known host";
    EXPECT_EQ(bonjour["plugin"].toString(), "Ondeval");
    EXPECT_EQ(bonjour["parametres"].size(), NOMBRE_PARAMETRES);

    ASSERT_TRUE(faux->envoyer(R"({"type": "regler", "parametre": "mix", "brut": 75})"));
    EXPECT_TRUE(essai::attendreQue([&] { return essai::brut(processeur->arbre(), "mix") == 75.0f; }, DELAI));
}

TEST_F(LienProcesseur, MeasurementsGoOutEvery300msWhileTheInputSounds)
{
    faux = std::make_unique<FauxAnalyseur>(kerbane::reseau::premierPort());
    creer();
    ASSERT_TRUE(annonces(1));

    jouer(2000, 0.5f);
    const auto sonores = faux->recus("mesures");
    // At one message per 300 ms, 2000 ms give about 6. Asking for 4 leaves room for a slow start
    // and still ensures 3 gaps for the median.
    ASSERT_GE(sonores.size(), 4u);
    EXPECT_EQ(FauxAnalyseur::cles(sonores.back().message),
              (std::vector<std::string>{"type", "entree", "sortie", "mode", "correlation", "mono", "rate",
                                        "tempo"}));
    std::vector<double> ecarts;
    for (size_t i = 0; i < sonores.size(); ++i)
    {
        const auto& m = sonores[i].message;
        // 20 * log10(0.5) = -6.0206, the level of the 0.5 peak played.
        EXPECT_NEAR(static_cast<double>(m["entree"]), -6.0206, 0.01);
        EXPECT_GT(static_cast<double>(m["sortie"]), -150.0);
        EXPECT_EQ(m["mode"].toString(), "Chorus");
        EXPECT_EQ(static_cast<double>(m["tempo"]), 120.0);
        // The parameter holds the float nearest 0.8, about 5e-8 below it, hence a tolerance
        // instead of equality.
        EXPECT_NEAR(static_cast<double>(m["rate"]), 0.8, 1e-6);
        EXPECT_LE(std::abs(static_cast<double>(m["correlation"])), 1.0);
        EXPECT_LE(static_cast<double>(m["mono"]), 0.0);
        if (i > 0) ecarts.push_back(sonores[i].temps - sonores[i - 1].temps);
    }
    // One message per round of the thread, not one per block; the bound above the period is loose
    // for a loaded machine.
    std::sort(ecarts.begin(), ecarts.end());
    // Taking the middle gap keeps one late message from deciding the result: 6 messages give 5
    // gaps, and index 2 is used.
    const double median = ecarts[ecarts.size() / 2];
    EXPECT_GT(median, 200.0);
    EXPECT_LT(median, 1000.0);

    // A second of silence, then none. The last message may leave up to a second after the sound.
    jouer(1600, 0.0f);
    // 1600 ms outlast the second allowed after the sound plus one 300 ms round, so the count has
    // settled. The 1000 ms that follow span about three more rounds, in which a stray message
    // would show.
    const auto apresSilence = faux->nombre("mesures");
    jouer(1000, 0.0f);
    EXPECT_EQ(faux->nombre("mesures"), apresSilence);
}

// The peaks are taken on every round, also on rounds that send nothing: the first message after
// such a stretch carries only what came after it.
TEST_F(LienProcesseur, PeaksOfRoundsThatSendNothingAreDropped)
{
    faux = std::make_unique<FauxAnalyseur>(kerbane::reseau::premierPort());
    creer();
    ASSERT_TRUE(annonces(1));
    // Waits for a message at index depuis or later whose input level is above -150, then returns
    // the first one. Callers pass the count taken before the sound starts, which skips older
    // messages.
    const auto premierSonore = [&](size_t depuis)
    {
        EXPECT_TRUE(essai::attendreQue(
            [&]
            {
                const auto m = faux->recus("mesures");
                // The offset is capped at the list's size, because an iterator past the end would
                // be undefined.
                return std::any_of(
                    m.begin() + static_cast<std::ptrdiff_t>(std::min(depuis, m.size())), m.end(),
                    [](const auto& r) { return static_cast<double>(r.message["entree"]) > -150.0; });
            },
            DELAI));
        const auto m = faux->recus("mesures");
        // The first match matters: a leftover peak would show there, and a later message could
        // already be free of it.
        for (size_t i = depuis; i < m.size(); ++i)
            if (static_cast<double>(m[i].message["entree"]) > -150.0) return m[i].message;
        return juce::var();
    };
    // The 0.9 blocks leave an output peak above 0.5, the 0.25 ones one well below.
    const double moitie = 20.0 * std::log10(0.5);

    // Silent input: a bypassed instance measures its output only, and the link hears nothing.
    jouer(300, 0.9f, true);
    // 700 ms of silence cover two 300 ms rounds, time for the 0.9 output peak to be taken and
    // dropped while nothing is sent.
    jouer(700, 0.0f);
    const auto avantSon = faux->nombre("mesures");
    EXPECT_EQ(avantSon, 0u);
    jouer(400, 0.25f);
    const auto apresSilence = premierSonore(avantSon);
    // 20 * log10(0.25) = -12.0412.
    EXPECT_NEAR(static_cast<double>(apresSilence["entree"]), -12.0412, 0.01);
    EXPECT_LT(static_cast<double>(apresSilence["sortie"]), moitie);

    // The link down while the input sounds.
    faux->fermer();
    // The 0.9 blocks must wait until the processor has noticed the closure, or their peak could
    // still leave in an ordinary message.
    ASSERT_TRUE(essai::attendreQue([&] { return !processeur->membre().connecte; }, DELAI));
    jouer(300, 0.9f);
    jouer(700, 0.0f);
    ASSERT_TRUE(faux->rouvrir());
    ASSERT_TRUE(annonces(2, 8000));
    const auto avantRetour = faux->nombre("mesures");
    jouer(400, 0.25f);
    const auto apresCoupure = premierSonore(avantRetour);
    // Here the 0.9 blocks did reach the measured input, so a leftover peak would read 20 *
    // log10(0.9), about -0.92.
    EXPECT_NEAR(static_cast<double>(apresCoupure["entree"]), -12.0412, 0.01);
    EXPECT_LT(static_cast<double>(apresCoupure["sortie"]), moitie);
}

TEST_F(LienProcesseur, MeasurementsNameTheModeAndFollowTheChannels)
{
    const struct
    {
        float mode;
        int canaux;
        const char* nom;
    } cas[] = {{3.0f, 2, "Doubler"}, {1.0f, 1, "Flanger"}, {2.0f, 2, "Phaser"}};
    // These are modes 1 to 3; mode 0, Chorus, is covered by the measurement test above.
    for (const auto& c : cas)
    {
        faux = std::make_unique<FauxAnalyseur>(kerbane::reseau::premierPort());
        creer(c.canaux);
        essai::poser(processeur->arbre(), "mode", c.mode);
        ASSERT_TRUE(annonces(1));
        jouer(800, 0.5f);
        ASSERT_TRUE(essai::attendreQue([&] { return faux->nombre("mesures") >= 1; }, DELAI)) << c.nom;
        const auto m = faux->recus("mesures").back().message;
        EXPECT_EQ(m["mode"].toString(), c.nom);
        // A single channel has nothing to differ from, so both figures must be exact and not just
        // within the bounds checked for stereo.
        if (c.canaux == 1)
        {
            EXPECT_EQ(static_cast<double>(m["correlation"]), 1.0) << "a mono instance";
            EXPECT_EQ(static_cast<double>(m["mono"]), 0.0) << "a mono instance";
        }
        // Same order as in TearDown. Both must be gone before the next case, which opens the same
        // port again.
        processeur.reset();
        faux.reset();
    }
}

TEST_F(LienProcesseur, TheTrackNameIsSentOncePerChange)
{
    faux = std::make_unique<FauxAnalyseur>(kerbane::reseau::premierPort());
    creer();
    ASSERT_TRUE(annonces(1));

    // Six calls, three messages: the repeated Basse is dropped, and the empty name is neither sent
    // nor remembered, or the Guitare after it would go out a second time.
    for (const char* nom : {"Basse", "Basse", "Guitare", "", "Guitare", "Basse"})
        processeur->updateTrackProperties(piste(nom));
    // A fixed pause instead of a wait for three messages, so that an unwanted fourth has time to
    // arrive.
    essai::pomper(300);
    const auto pistes = faux->recus("piste");
    ASSERT_EQ(pistes.size(), 3u);
    EXPECT_EQ(pistes[0].texte, R"({"type": "piste", "piste": "Basse"})");
    EXPECT_EQ(pistes[1].message["piste"].toString(), "Guitare");
    EXPECT_EQ(pistes[2].message["piste"].toString(), "Basse");
    EXPECT_EQ(processeur->membre().nomPiste(), "Basse");
}

TEST_F(LienProcesseur, ANameGivenWhileDisconnectedGoesWithTheNextAnnouncement)
{
    creer();
    // No analyser exists yet, so the instance has to keep the name until one answers.
    processeur->updateTrackProperties(piste("Voix lead"));
    essai::pomper(300);
    faux = std::make_unique<FauxAnalyseur>(kerbane::reseau::premierPort());
    ASSERT_TRUE(annonces(1, 8000));
    EXPECT_EQ(faux->recus("bonjour").front().message["piste"].toString(), "Voix lead");
    // Leaves time for a separate track message, which must not follow an announcement that already
    // carried the name.
    essai::pomper(300);
    EXPECT_EQ(faux->nombre("piste"), 0u);
}

TEST_F(LienProcesseur, BothThreadsComeAndGoWithTheInstance)
{
    const struct
    {
        const char* situation;
        bool analyseur;
        bool lectureSuspendue;
    } cas[] = {{"connected", true, false}, {"searching", false, false}, {"analyser not reading", true, true}};
    for (const auto& c : cas)
    {
        if (c.analyseur) faux = std::make_unique<FauxAnalyseur>(kerbane::reseau::premierPort());
        creer();
        EXPECT_TRUE(essai::attendreQue(
            []
            { return essai::nombreFils("Ondeval mesures") == 1 && essai::nombreFils("Reseau Kerbane") == 1; },
            DELAI))
            << c.situation << ": "
            << []
        {
            // Called on the spot to build the failure text, a list of the threads found.
            std::string t;
            for (const auto& n : essai::nomsFils()) t += n + "|";
            return t;
        }();
        if (c.analyseur)
        {
            ASSERT_TRUE(annonces(1)) << c.situation;
        }
        if (c.lectureSuspendue)
        {
            faux->suspendreLecture(true);
            // Twelve such names exceed 360000 characters, enough to put pressure on a connection
            // that nobody reads. The index added to each makes it a new name, since a repeated one
            // would not be sent.
            const auto longue = juce::String::repeatedString("z", 30000);
            for (int i = 0; i < 12; ++i)
            {
                // The analyser never reads again: a send held until it does would never return.
                const double debut = maintenant();
                processeur->updateTrackProperties(piste(longue + juce::String(i)));
                EXPECT_LT(maintenant() - debut, 5000.0) << "the message thread is not held";
            }
        }
        // Gives the measuring thread sound to work on shortly before the instance is destroyed.
        jouer(400, 0.5f);

        const double debut = maintenant();
        processeur.reset();
        // Destruction has to end the threads within this limit even while searching, or while the
        // other end has stopped reading.
        EXPECT_LT(maintenant() - debut, 5000.0) << c.situation;
        EXPECT_EQ(essai::nombreFilsRestants("Ondeval mesures"), 0) << c.situation;
        EXPECT_EQ(essai::nombreFilsRestants("Reseau Kerbane"), 0) << c.situation;
        EXPECT_EQ(essai::nombreFilsRestants("Kerbane lecture"), 0) << c.situation;
        essai::pomper(50);
        // Freed after the instance, as in TearDown; in the searching case the pointer is already
        // empty.
        faux.reset();
    }
}
