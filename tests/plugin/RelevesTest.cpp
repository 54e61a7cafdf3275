#include "plugin/Releves.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
constexpr double ALPHA = 0.0327838995179941; // smoothing per period once prepared: 1 - e^(-1/30)
constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
constexpr float INF_F = std::numeric_limits<float>::infinity();

// Meters fed the way the processor feeds them: each host block in pieces that end where the
// periods end, with the engine's display values standing in `affichage`.
struct Banc
{
    Releves m;
    std::atomic<float> affichage[4]{};

    explicit Banc(double echantillonnage = 48000.0)
    {
        if (echantillonnage > 0.0) m.preparer(echantillonnage);
    }

    // An empty `droite` is a mono instance.
    void bloc(const std::vector<float>& gauche, const std::vector<float>& droite = {}, int mode = 0)
    {
        const int n = static_cast<int>(gauche.size());
        for (int debut = 0; debut < n;)
        {
            const int longueur = std::min(m.resteDansPeriode(), n - debut);
            m.mesurerMorceau(gauche.data() + debut, droite.empty() ? nullptr : droite.data() + debut,
                             longueur, affichage, mode);
            debut += longueur;
        }
        m.finirBloc();
    }

    // Whole periods of constant samples.
    void periodes(int nombre, float l, float r, bool stereo = true)
    {
        const auto n = static_cast<size_t>(nombre * m.resteDansPeriode());
        bloc(std::vector<float>(n, l), stereo ? std::vector<float>(n, r) : std::vector<float>{});
    }
};

double decibels(double puissance)
{
    return 10.0 * std::log10(puissance);
}
} // namespace

TEST(Releves, ThePeriodIsTenMillisecondsRoundedTiesToEven)
{
    const struct
    {
        double echantillonnage;
        int periode;
    } cas[] = {{48000.0, 480}, {44100.0, 441}, {96000.0, 960}, {22050.0, 220}, {50.0, 1}, {0.0, 480}};
    for (const auto& c : cas)
    {
        Banc b(c.echantillonnage); // 0: never prepared
        EXPECT_EQ(b.m.resteDansPeriode(), c.periode) << c.echantillonnage;
        if (c.echantillonnage > 0.0 && c.periode > 1)
        {
            b.bloc(std::vector<float>(static_cast<size_t>(c.periode / 2), 0.1f));
            b.m.preparer(c.echantillonnage);
            EXPECT_EQ(b.m.resteDansPeriode(), c.periode)
                << "preparing starts a new period at " << c.echantillonnage;
            EXPECT_EQ(b.m.posHisto.load(), 0);
        }
    }
}

// A 1000-sample block ends periods at 480 and 960; the next ends 440 samples later. Each period's
// end records the engine's display values and the mode of that moment.
TEST(Releves, PeriodsCarryAcrossBlocksAndRecordTheHistory)
{
    Banc b;
    const struct
    {
        int taille, mode;
        float affichage;
        int entrees, reste;
    } blocs[] = {{1000, 1, 0.25f, 2, 440}, {439, 2, -0.5f, 2, 1}, {1, 3, 0.75f, 3, 480}};
    for (const auto& bloc : blocs)
    {
        for (int v = 0; v < 4; ++v) b.affichage[v] = bloc.affichage + static_cast<float>(v);
        b.bloc(std::vector<float>(static_cast<size_t>(bloc.taille), 0.1f), {}, bloc.mode);
        EXPECT_EQ(b.m.posHisto.load(), bloc.entrees) << bloc.taille;
        EXPECT_EQ(b.m.resteDansPeriode(), bloc.reste) << bloc.taille;
    }
    const struct
    {
        size_t index;
        int mode;
        float affichage;
    } historique[] = {{0, 1, 0.25f}, {1, 1, 0.25f}, {2, 3, 0.75f}};
    for (const auto& h : historique)
    {
        EXPECT_EQ(b.m.histoMode[h.index].load(), h.mode) << h.index;
        for (size_t v = 0; v < 4; ++v)
            EXPECT_EQ(b.m.histoVoix[v][h.index].load(), h.affichage + static_cast<float>(v)) << h.index;
    }
    EXPECT_EQ(b.m.histoMode[3].load(), 0) << "nothing beyond the entries written";
}

// Pairs are counted over pieces and blocks of any length; a pair with a non-finite sample is not
// counted. The second, fourth... finite pairs go to the rings, the newest at (count - 1) & 2047.
TEST(Releves, EverySecondFinitePairGoesToTheRings)
{
    Banc b;
    std::vector<std::pair<float, float>> finies;
    int numero = 0;
    for (const int taille : {7, 13, 1, 500, 2100, 4000})
    {
        std::vector<float> g, d;
        for (int i = 0; i < taille; ++i, ++numero)
        {
            float l = static_cast<float>(numero) / 4096.0f;
            float r = -l;
            if (numero % 5 == 2) l = NAN_F;
            if (numero % 7 == 3) r = -INF_F;
            g.push_back(l);
            d.push_back(r);
            if (std::isfinite(l) && std::isfinite(r)) finies.emplace_back(l, r);
        }
        b.bloc(g, d);
    }
    const int paires = static_cast<int>(finies.size()) / 2;
    ASSERT_GT(paires, Releves::TAILLE_STEREO);
    EXPECT_EQ(b.m.posStereo.load(), paires);
    for (int k = paires - Releves::TAILLE_STEREO; k < paires; ++k)
    {
        const auto& attendue = finies[static_cast<size_t>(2 * k + 1)];
        const auto index = static_cast<size_t>(k & (Releves::TAILLE_STEREO - 1));
        ASSERT_EQ(b.m.stereoGauche[index].load(), attendue.first) << k;
        ASSERT_EQ(b.m.stereoDroite[index].load(), attendue.second) << k;
    }

    // A mono instance stores its one channel on both sides.
    Banc mono;
    mono.bloc({0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    EXPECT_EQ(mono.m.posStereo.load(), 2);
    EXPECT_EQ(mono.m.stereoGauche[1].load(), 0.4f);
    EXPECT_EQ(mono.m.stereoDroite[1].load(), 0.4f);
}

// After one period from silence each smoothed power is ALPHA times the period's mean; the ratios
// behind the statistics do not depend on it.
TEST(Releves, StatisticsOfKnownPictures)
{
    const struct
    {
        const char* nom;
        float droiteParGauche;
        bool stereo;
        float correlation, perteMono, largeur;
        double puissance; // (A + B) / 2 for a left amplitude of 0.5
    } cas[] = {
        {"identical", 1.0f, true, 1.0f, 0.0f, 0.0f, 0.25},
        {"opposite", -1.0f, true, -1.0f, -60.0f, 9.99f, 0.25},
        {"one silent", 0.0f, true, 0.0f, -3.0103f, 1.0f, 0.125},
        // M = 0.140625, S = 0.015625, P = 0.15625 (times ALPHA)
        {"half right", 0.5f, true, 1.0f, -0.45757f, 1.0f / 3.0f, 0.15625},
        {"mono", 0.0f, false, 1.0f, 0.0f, 0.0f, 0.25},
    };
    for (const auto& c : cas)
    {
        Banc b;
        b.periodes(1, 0.5f, 0.5f * c.droiteParGauche, c.stereo);
        EXPECT_NEAR(b.m.correlation.load(), c.correlation, 1e-5) << c.nom;
        EXPECT_NEAR(b.m.perteMono.load(), c.perteMono, 1e-4) << c.nom;
        EXPECT_NEAR(b.m.largeurMesuree.load(), c.largeur, 1e-5) << c.nom;
        EXPECT_NEAR(b.m.niveauSortie.load(), decibels(ALPHA * c.puissance), 1e-4) << c.nom;
    }
}

TEST(Releves, TheSmoothingFollowsThePeriods)
{
    const struct
    {
        double echantillonnage; // 0: never prepared, smoothing 0.1
        int periodes;
        double alpha;
    } cas[] = {{48000.0, 1, ALPHA},   {48000.0, 2, ALPHA}, {48000.0, 30, ALPHA},
               {44100.0, 300, ALPHA}, {0.0, 1, 0.1},       {0.0, 10, 0.1}};
    for (const auto& c : cas)
    {
        Banc b(c.echantillonnage);
        b.periodes(c.periodes, 0.5f, 0.5f);
        const double puissance = 0.25 * (1.0 - std::pow(1.0 - c.alpha, c.periodes));
        EXPECT_NEAR(b.m.niveauSortie.load(), decibels(puissance), 1e-4)
            << c.echantillonnage << " " << c.periodes;
    }

    // Preparing again starts the smoothing from silence.
    Banc b;
    b.periodes(50, 0.9f, 0.9f);
    b.m.preparer(48000.0);
    b.periodes(1, 0.5f, 0.5f);
    EXPECT_NEAR(b.m.niveauSortie.load(), decibels(ALPHA * 0.25), 1e-4);
}

// A period that spans two host blocks is measured on the samples of the block that ends it.
TEST(Releves, APeriodIsMeasuredOnTheBlockThatEndsIt)
{
    Banc b;
    b.bloc(std::vector<float>(240, 1.0f), std::vector<float>(240, 1.0f));
    b.bloc(std::vector<float>(240, 0.5f), std::vector<float>(240, 0.5f));
    EXPECT_EQ(b.m.posHisto.load(), 1);
    EXPECT_NEAR(b.m.niveauSortie.load(), decibels(ALPHA * 0.25), 1e-4);
}

TEST(Releves, NonFiniteSamplesStayOutOfEveryMeasurement)
{
    Banc b;
    std::vector<float> g(480, 0.5f), d(480, 0.25f);
    for (size_t i = 3; i < 480; i += 17) g[i] = NAN_F;
    for (size_t i = 5; i < 480; i += 23) d[i] = INF_F;
    g[477] = -INF_F;
    b.bloc(g, d);
    EXPECT_EQ(b.m.creteSortie.load(), 0.5f);
    EXPECT_NEAR(b.m.correlation.load(), 1.0f, 1e-5);
    EXPECT_NEAR(b.m.perteMono.load(), -0.45757f, 1e-4);
    EXPECT_NEAR(b.m.largeurMesuree.load(), 1.0f / 3.0f, 1e-5);
    EXPECT_NEAR(b.m.niveauSortie.load(), decibels(ALPHA * 0.15625), 1e-4);
    for (int i = 0; i < b.m.posStereo.load(); ++i)
    {
        EXPECT_EQ(b.m.stereoGauche[static_cast<size_t>(i)].load(), 0.5f) << i;
        EXPECT_EQ(b.m.stereoDroite[static_cast<size_t>(i)].load(), 0.25f) << i;
    }

    // A period with nothing finite leaves the powers, hence the statistics, where they were.
    const float niveau = b.m.niveauSortie.load();
    b.bloc(std::vector<float>(480, NAN_F), std::vector<float>(480, 0.9f));
    EXPECT_EQ(b.m.posHisto.load(), 2);
    EXPECT_EQ(b.m.niveauSortie.load(), niveau);
    EXPECT_EQ(b.m.creteSortie.load(), 0.5f);
}

// The input peak is over the processed channels only and signal means above 0.001; both peaks
// only ever rise until the measurement thread takes them.
TEST(Releves, PeaksRiseAndTheInputMarksTheSignal)
{
    Releves m;
    juce::AudioBuffer<float> entree(2, 64);
    const struct
    {
        float gauche, droite;
        int canaux;
        float crete;
        bool signal;
    } blocs[] = {{0.001f, 0.0f, 2, 0.001f, false},
                 {0.0005f, 0.9f, 1, 0.001f, false},
                 {0.0f, -0.3f, 2, 0.3f, true},
                 {0.2f, 0.0f, 2, 0.3f, true}};
    for (const auto& b : blocs)
    {
        entree.clear();
        entree.setSample(0, 10, b.gauche);
        entree.setSample(1, 20, b.droite);
        const double avant = juce::Time::getMillisecondCounterHiRes();
        m.dernierSignal = 0.0;
        m.mesurerEntree(entree, b.canaux);
        EXPECT_EQ(m.creteEntree.load(), b.crete) << b.gauche << " " << b.droite;
        if (b.signal)
            EXPECT_GE(m.dernierSignal.load(), avant);
        else
            EXPECT_EQ(m.dernierSignal.load(), 0.0);
    }

    Banc b;
    b.bloc({0.1f, -0.2f}, {0.05f, NAN_F});
    EXPECT_EQ(b.m.creteSortie.load(), 0.1f) << "the pair with a NaN is left out";
    std::vector<float> droite(1000, 0.0f);
    droite[700] = -0.6f; // in a later piece of the block
    b.bloc(std::vector<float>(1000, 0.1f), droite);
    EXPECT_EQ(b.m.creteSortie.load(), 0.6f);
    b.bloc({0.3f});
    EXPECT_EQ(b.m.creteSortie.load(), 0.6f);
    b.bloc({0.7f});
    EXPECT_EQ(b.m.creteSortie.load(), 0.7f) << "a mono instance";
}
