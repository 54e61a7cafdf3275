#include "tests/engine/Outils.h"

#include "engine/Derive.h"
#include "engine/Tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace essai;
using modulation::Moteur;
using modulation::Reglages;

namespace
{
constexpr double ECHANTILLONNAGE = 48000.0;

Reglages doubler(float detune, float delai = 22.0f)
{
    Reglages r;
    r.mode = 3;
    r.voix = 4;
    r.detune = detune;
    r.delaiDoubler = delai;
    return r;
}

std::vector<double> enEchantillons(const std::vector<float>& ms)
{
    std::vector<double> d;
    for (float v : ms) d.push_back(double(v) * ECHANTILLONNAGE / 1000.0);
    return d;
}
} // namespace

TEST(Derive, IdenticalAfterEveryReset)
{
    auto m = nouveau();
    const auto premiere = tracerAffichage(*m, doubler(30.0f), 20000);
    m->remettreAZero();
    const auto seconde = tracerAffichage(*m, doubler(30.0f), 20000);
    EXPECT_EQ(premiere, seconde);
    // And the takes really move.
    const auto [bas, haut] = std::minmax_element(premiere[2].begin(), premiere[2].end());
    EXPECT_GT(*haut - *bas, 0.05f);
}

TEST(Derive, StillWithoutDetuneThenMovesOnFromThere)
{
    auto m = nouveau();
    const auto mobile = tracerAffichage(*m, doubler(20.0f), 4800);
    const auto immobile = tracerAffichage(*m, doubler(0.0f), 48000);
    // Detune glides to 0 (its last traces vanish after some 300 ms); after that nothing moves.
    for (std::size_t v = 0; v < 4; ++v)
    {
        const auto [bas, haut] = std::minmax_element(immobile[v].begin() + 24000, immobile[v].end());
        EXPECT_EQ(*bas, *haut) << "take " << v;
    }
    const auto reprise = tracerAffichage(*m, doubler(20.0f), 4800);
    for (std::size_t v = 0; v < 4; ++v)
    {
        // The first sample after detune rises again continues from where the take stood.
        EXPECT_NEAR(reprise[v][0], immobile[v].back(), 1e-4) << "take " << v;
        EXPECT_NE(reprise[v].back(), immobile[v].back()) << "take " << v;
    }
}

TEST(Derive, PitchStaysWithinTheDetune)
{
    // A take's pitch deviation is its delay's slope: detune cents allow 2^(c/1200) - 1 samples per sample.
    for (float cents : {5.0f, 12.0f, 50.0f})
    {
        auto m = nouveau();
        const auto traces = tracerAffichage(*m, doubler(cents, 40.0f), 96000);
        const double limite = cents / 1731.234; // ln-ratio, within 0.5 % of the exact deviation
        double pente = 0.0;
        for (const auto& t : traces)
        {
            const auto d = enEchantillons(t);
            for (std::size_t i = 32; i < d.size(); i += 32)
                pente = std::max(pente, std::fabs(d[i] - d[i - 32]) / 32.0);
        }
        EXPECT_LE(pente, limite * 1.01) << cents;
        EXPECT_GE(pente, limite * 0.9) << cents; // the limit is actually reached
    }
}

TEST(Derive, SegmentEndsAtLeastThreeTenthsApart)
{
    // Segment ends are where a take stands still. Consecutive ends are at least 0.3 apart on the
    // drift scale (the take's amplitude), whichever direction it goes.
    auto m = nouveau();
    const auto traces = tracerAffichage(*m, doubler(50.0f, 40.0f), 480000);
    const double amplitude =
        ECHANTILLONNAGE * (2.0 + 0.12 * 50.0) / 1000.0; // take 1: not limited by the delay
    const auto d = enEchantillons(traces[1]);
    const double vitesseDerive = 50.0 / 1731.234;
    std::vector<double> fins;
    bool arret = false;
    double meilleur = 1e9, valeur = 0.0;
    for (std::size_t i = 16; i + 16 < d.size(); ++i)
    {
        const double pente = std::fabs(d[i + 16] - d[i - 16]) / 32.0;
        if (pente < 0.02 * vitesseDerive)
        {
            arret = true;
            if (pente < meilleur)
            {
                meilleur = pente;
                valeur = d[i];
            }
        }
        else if (arret)
        {
            fins.push_back(valeur);
            arret = false;
            meilleur = 1e9;
        }
    }
    ASSERT_GT(fins.size(), 20u);
    for (std::size_t k = 1; k < fins.size(); ++k)
        EXPECT_GE(std::fabs(fins[k] - fins[k - 1]), 0.3 * amplitude * 0.98) << "segment " << k;
}

// The drift alone: each take wanders around its share of the delay within its amplitude, never
// faster than detune / 1731.234 samples per sample (its pitch bends by at most the detune), and
// wanders over most of that range.
TEST(Derive, EachTakeWandersWithinItsAmplitudeAtMostAtItsSpeed)
{
    using namespace modulation;
    const Noyaux& noyaux = noyauxPour(jeuImpose());
    Derive derive;
    const double desaccord = 40.0;
    const double delai = 30.0 * ECHANTILLONNAGE / 1000.0; // samples
    derive.regler(desaccord, delai, ECHANTILLONNAGE);
    const double vitesse = desaccord / 1731.234;
    const double gains[4] = {1.0, 1.0, 1.0, 1.0};
    double delais[32][4];
    double derniers[4] = {};
    double precedents[4] = {};
    double plusBas[4] = {1e9, 1e9, 1e9, 1e9};
    double plusHaut[4] = {-1e9, -1e9, -1e9, -1e9};
    double pirePente = 0.0;
    for (int k = 0; k < 30000; ++k) // 20 s
    {
        derive.delais(noyaux, delai, gains, 1e9, 32, delais, derniers);
        for (int r = 0; r < 32; ++r)
            for (int i = 0; i < 4; ++i)
            {
                const double d = delais[r][i];
                if (k > 0 || r > 0) pirePente = std::max(pirePente, std::fabs(d - precedents[i]));
                precedents[i] = d;
                plusBas[i] = std::min(plusBas[i], d);
                plusHaut[i] = std::max(plusHaut[i], d);
            }
    }
    EXPECT_LE(pirePente, vitesse * (1.0 + 1e-9));
    EXPECT_GT(pirePente, 0.9 * vitesse);
    for (int i = 0; i < 4; ++i)
    {
        const double part = PARTS_DOUBLER[static_cast<std::size_t>(i)] * delai;
        const double amplitude =
            std::min(ECHANTILLONNAGE * (DERIVE_MS + DERIVE_PAR_CENT * desaccord) / 1000.0,
                     PARTS_DOUBLER[static_cast<std::size_t>(i)] * DERIVE_PART_MAX * delai);
        EXPECT_GE(plusBas[i], part - amplitude - 1e-9) << "take " << i;
        EXPECT_LE(plusHaut[i], part + amplitude + 1e-9) << "take " << i;
        EXPECT_GT(plusHaut[i] - plusBas[i], amplitude) << "take " << i;
        EXPECT_EQ(derniers[i], delais[31][i]);
    }
}
