#include "tests/engine/Outils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using namespace essai;
using modulation::Moteur;
using modulation::Reglages;

namespace
{
constexpr double ECHANTILLONNAGE = 48000.0;

Reglages enMode(int mode, float mix = 50.0f)
{
    Reglages r;
    r.mode = mode;
    r.mix = mix;
    return r;
}

// A signal with content over the whole band, not a single tone.
Stereo musique(int n)
{
    Stereo s = sinus(220.0, 0.3, n, ECHANTILLONNAGE, 330.0);
    const Stereo b = sinus(1870.0, 0.1, n, ECHANTILLONNAGE, 2630.0);
    for (int i = 0; i < n; ++i)
    {
        s.g[static_cast<std::size_t>(i)] += b.g[static_cast<std::size_t>(i)];
        s.d[static_cast<std::size_t>(i)] += b.d[static_cast<std::size_t>(i)];
    }
    return s;
}

class ParMode : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P(ParMode, ZeroMixGivesTheInputBackIntact)
{
    auto m = nouveau();
    const Stereo entree = musique(9600);
    for (int bloc : {1, 37, 480, 4096})
    {
        Stereo s = entree;
        passer(*m, s, enMode(GetParam(), 0.0f), bloc);
        EXPECT_EQ(s.g, entree.g) << "bloc " << bloc;
        EXPECT_EQ(s.d, entree.d) << "bloc " << bloc;
    }
}

TEST_P(ParMode, ResetStartsAgainLikeNewWithoutAFade)
{
    // After a reset the next call jumps to its settings: fully wet from the first sample, exactly like
    // a fresh engine, whatever mode and settings ran before.
    const int mode = GetParam();
    auto a = nouveau();
    auto b = nouveau();
    Reglages avant = enMode((mode + 1) % 4, 50.0f);
    avant.feedback = -80.0f;
    avant.voix = 4;
    Stereo bruit = musique(9600);
    passer(*a, bruit, avant);
    a->remettreAZero();

    Stereo sa = sinus(1000.0, 0.5, 4800, ECHANTILLONNAGE);
    Stereo sb = sa;
    passer(*a, sa, enMode(mode, 100.0f));
    passer(*b, sb, enMode(mode, 100.0f));
    EXPECT_EQ(sa.g, sb.g);
    EXPECT_EQ(sa.d, sb.d);
    if (mode != 2)
    {
        // Delay-based modes read an empty memory at first: no dry signal leaks in.
        EXPECT_EQ(creteAbs(sa.g, 0, 17), 0.0);
        EXPECT_GT(creteAbs(sa.g, 2400, 4800), 0.2);
    }
}

TEST_P(ParMode, NonFiniteSampleEntersNoMemory)
{
    // An engine fed NaN/inf at some samples must afterwards behave exactly like one fed zeros there.
    auto a = nouveau();
    auto b = nouveau();
    Reglages r = enMode(GetParam(), 60.0f);
    r.feedback = 90.0f;
    Stereo sa = musique(24000);
    for (int i : {1000, 1001, 5000})
    {
        sa.g[static_cast<std::size_t>(i)] = std::numeric_limits<float>::quiet_NaN();
        sa.d[static_cast<std::size_t>(i)] = std::numeric_limits<float>::infinity();
    }
    Stereo sb = sa;
    for (int i : {1000, 1001, 5000})
        sb.g[static_cast<std::size_t>(i)] = sb.d[static_cast<std::size_t>(i)] = 0.0f;
    passer(*a, sa, r);
    passer(*b, sb, r);
    // The dry term passes the host's own sample on.
    EXPECT_TRUE(std::isnan(sa.g[1000]));
    for (int i = 0; i < sa.taille(); ++i)
    {
        if (i == 1000 || i == 1001 || i == 5000) continue;
        ASSERT_EQ(sa.g[static_cast<std::size_t>(i)], sb.g[static_cast<std::size_t>(i)]) << i;
        ASSERT_EQ(sa.d[static_cast<std::size_t>(i)], sb.d[static_cast<std::size_t>(i)]) << i;
    }
}

TEST_P(ParMode, InputAtTheFloatLimitComesOutFinite)
{
    // Samples at ±FLT_MAX are finite, and so must be what comes out, at the highest output gain:
    // the dry part saturates at the float limit (at Mix 0 and 50 the input itself, bit for bit), the
    // wet part stays under its soft limit times the gain. Halfway through, the next mode takes over:
    // both mix during the crossfade.
    const float grand = std::numeric_limits<float>::max();
    const auto plafondHumide = static_cast<float>(0.988553 * std::pow(10.0, 12.0 / 20.0));
    for (const float mix : {0.0f, 50.0f, 100.0f})
    {
        auto m = nouveau();
        Reglages r = enMode(GetParam(), mix);
        r.sortie = 12.0f;
        r.feedback = 90.0f;
        Stereo s = musique(14400);
        for (int i = 4800; i < 9600; ++i)
        {
            const float signe = (i / 37) % 2 == 0 ? 1.0f : -1.0f;
            s.g[static_cast<std::size_t>(i)] = signe * grand;
            s.d[static_cast<std::size_t>(i)] = -signe * grand;
        }
        const Stereo entree = s;
        Reglages suivant = r;
        suivant.mode = (GetParam() + 1) % 4;
        passer(*m, s, r, suivant, 7200, 480, true);
        for (int i = 0; i < s.taille(); ++i)
        {
            const auto k = static_cast<std::size_t>(i);
            ASSERT_TRUE(std::isfinite(s.g[k]) && std::isfinite(s.d[k])) << "mix " << mix << ", sample " << i;
            if (i < 4800 || i >= 9600) continue;
            if (mix < 100.0f)
            {
                ASSERT_EQ(s.g[k], entree.g[k]) << "mix " << mix << ", sample " << i;
                ASSERT_EQ(s.d[k], entree.d[k]) << "mix " << mix << ", sample " << i;
            }
            else
                ASSERT_LE(std::max(std::fabs(s.g[k]), std::fabs(s.d[k])), plafondHumide) << "sample " << i;
        }
    }
}

TEST_P(ParMode, OutputGain)
{
    auto a = nouveau();
    auto b = nouveau();
    Reglages r = enMode(GetParam());
    Stereo sa = musique(4800);
    Stereo sb = sa;
    passer(*a, sa, r);
    r.sortie = -6.0f;
    passer(*b, sb, r);
    const double g = std::pow(10.0, -6.0 / 20.0);
    for (int i = 0; i < sa.taille(); ++i)
        ASSERT_NEAR(sb.g[static_cast<std::size_t>(i)], g * sa.g[static_cast<std::size_t>(i)], 1e-6) << i;
}

TEST_P(ParMode, BlockSizeChangesNothing)
{
    // Settings change (levels, depth, width, tone, the mode: glides of some tens of ms) between two
    // stretches of sound. However the host cuts the calls, each sample comes out the same, whether
    // the engine works it out gliding or steady.
    const int mode = GetParam();
    Reglages avant = enMode(mode, 40.0f);
    avant.feedback = 85.0f;
    avant.voix = 3;
    Reglages apres = enMode((mode + 1) % 4, 90.0f);
    apres.feedback = -60.0f;
    apres.voix = 4;
    apres.depth = 80.0f;
    apres.largeur = 30.0f;
    apres.coupeHaut = 6000.0f;
    apres.sortie = 3.0f;
    const Stereo entree = musique(120000); // long enough for every glide to end (depth: about 1 s)
    Stereo reference;
    for (int bloc : {4800, 1, 7, 64, 333, 1000})
    {
        auto m = nouveau();
        Stereo s = entree;
        for (int debut = 0; debut < s.taille(); debut += bloc)
        {
            const int fin = std::min({debut + bloc, s.taille(), debut < 4800 ? 4800 : s.taille()});
            float* canaux[2] = {s.g.data() + debut, s.d.data() + debut};
            m->traiter(canaux, 2, fin - debut, debut < 4800 ? avant : apres, nullptr);
            debut = fin - bloc;
        }
        if (bloc == 4800)
            reference = s;
        else
        {
            EXPECT_EQ(s.g, reference.g) << "bloc " << bloc;
            EXPECT_EQ(s.d, reference.d) << "bloc " << bloc;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ParMode, ::testing::Values(0, 1, 2, 3));

TEST(Cadre, NonFiniteSettingsTakeTheDefaults)
{
    auto a = nouveau();
    auto b = nouveau();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Reglages fous;
    fous.rate = 0.8f; // checked on its own below: the fallback 0.8 is not the float 0.8f
    fous.depth = inf;
    fous.feedback = -inf;
    fous.detune = nan;
    fous.delaiChorus = nan;
    fous.delaiDoubler = inf;
    fous.largeur = nan;
    fous.coupeHaut = inf;
    fous.coupeBas = nan;
    fous.mix = nan;
    fous.sortie = nan;
    for (int mode : {0, 1, 2, 3})
    {
        fous.mode = mode;
        Reglages defaut;
        defaut.mode = mode;
        Stereo sa = musique(4800);
        Stereo sb = sa;
        passer(*a, sa, fous);
        passer(*b, sb, defaut);
        EXPECT_EQ(sa.g, sb.g) << "mode " << mode;
        EXPECT_EQ(sa.d, sb.d) << "mode " << mode;
    }
    fous.rate = nan;
    Stereo s = musique(480);
    passer(*a, s, fous);
    EXPECT_EQ(a->lfo().vitessePubliee.load(), 0.8);
}

TEST(Cadre, OutOfRangeSettingsAreClamped)
{
    auto a = nouveau();
    auto b = nouveau();
    Reglages exces;
    exces.mode = 17; // anything above 2 is the Doubler
    exces.voix = 12;
    exces.depth = 400.0f;
    exces.detune = 90.0f;
    exces.delaiDoubler = 100.0f;
    exces.mix = 250.0f;
    exces.sortie = 40.0f;
    Reglages bornes = exces;
    bornes.mode = 3;
    bornes.voix = 4;
    bornes.depth = 100.0f;
    bornes.detune = 50.0f;
    bornes.delaiDoubler = 40.0f;
    bornes.mix = 100.0f;
    bornes.sortie = 12.0f;
    Stereo sa = musique(9600);
    Stereo sb = sa;
    passer(*a, sa, exces);
    passer(*b, sb, bornes);
    EXPECT_EQ(sa.g, sb.g);
}

TEST(Cadre, CallsWithoutEffect)
{
    // n = 0, a null left channel and a call before preparer change neither the samples nor the state.
    Moteur jamaisPrepare;
    Stereo s = musique(480);
    const Stereo original = s;
    passer(jamaisPrepare, s, Reglages{});
    EXPECT_EQ(s.g, original.g);

    auto a = nouveau();
    auto b = nouveau();
    float* canaux[2] = {s.g.data(), s.d.data()};
    a->traiter(canaux, 2, 0, enMode(1), nullptr);
    float* sansGauche[2] = {nullptr, s.d.data()};
    a->traiter(sansGauche, 2, 480, enMode(1), nullptr);
    EXPECT_EQ(s.d, original.d);

    Stereo sa = musique(4800);
    Stereo sb = sa;
    passer(*a, sa, enMode(1, 70.0f));
    passer(*b, sb, enMode(1, 70.0f));
    EXPECT_EQ(sa.g, sb.g);
}

TEST(Cadre, MonoReadsAndWritesOnlyTheLeft)
{
    for (int mode : {0, 1, 2, 3})
    {
        auto a = nouveau();
        auto b = nouveau();
        Stereo sa = musique(9600);
        Stereo sb = sa;
        for (auto& v : sb.d) v = -v * 3.0f; // a different right channel must change nothing
        const std::vector<float> droiteAvant = sb.d;
        passer(*a, sa, enMode(mode, 80.0f), 480, false);
        passer(*b, sb, enMode(mode, 80.0f), 480, false);
        EXPECT_EQ(sb.d, droiteAvant) << "mode " << mode;
        EXPECT_EQ(sa.g, sb.g) << "mode " << mode;
        // Width is 0 in mono: the wet signal is really there, not silence.
        EXPECT_GT(creteAbs(sa.g, 4800, 9600), 0.1) << "mode " << mode;

        // A null right pointer with two channels is mono too.
        auto c = nouveau();
        Stereo sc = musique(9600);
        for (int debut = 0; debut < 9600; debut += 480)
        {
            float* canaux[2] = {sc.g.data() + debut, nullptr};
            c->traiter(canaux, 2, 480, enMode(mode, 80.0f), nullptr);
        }
        EXPECT_EQ(sc.g, sa.g) << "mode " << mode;
    }
}

TEST(Cadre, SoftLimitOfTheWetSignal)
{
    for (int mode : {0, 1, 2, 3})
    {
        auto m = nouveau();
        Stereo s = sinus(300.0, 4.0, 24000, ECHANTILLONNAGE, 450.0);
        passer(*m, s, enMode(mode, 100.0f));
        const double crete = std::max(creteAbs(s.g, 0, s.taille()), creteAbs(s.d, 0, s.taille()));
        EXPECT_LE(crete, 0.988553f) << "mode " << mode;
        EXPECT_GT(crete, 0.95) << "mode " << mode;
    }
}

TEST(Cadre, ModeCrossfadeHasUnitWeight)
{
    // At mix 0 every mode gives back the dry signal, so during a switch the output equals the input
    // exactly as far as the crossfade weights sum to 1.
    auto m = nouveau();
    Stereo s = musique(48000);
    const Stereo entree = s;
    for (int debut = 0, k = 0; debut < s.taille(); debut += 480, ++k)
    {
        float* canaux[2] = {s.g.data() + debut, s.d.data() + debut};
        m->traiter(canaux, 2, 480, enMode((k / 10) % 4, 0.0f), nullptr);
    }
    for (int i = 0; i < s.taille(); ++i)
        ASSERT_NEAR(s.g[static_cast<std::size_t>(i)], entree.g[static_cast<std::size_t>(i)], 1e-7) << i;
}

TEST(Cadre, PublishedValues)
{
    auto m = nouveau();
    Reglages r = enMode(0);
    r.rate = 2.5f;
    Stereo s = musique(480);
    passer(*m, s, r);
    EXPECT_DOUBLE_EQ(m->lfo().vitessePubliee.load(), 2.5);
    EXPECT_NEAR(m->lfo().phaseDoublePubliee.load(), 480 * 2.5 / ECHANTILLONNAGE, 1e-12);
    // Chorus voice 0 at depth 50 % swings around 10 ms.
    EXPECT_NEAR(m->affichage[0].load(), 10.0, 2.6);
}
