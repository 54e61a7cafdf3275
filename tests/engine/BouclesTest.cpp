#include "tests/engine/Outils.h"

#include "engine/BoucleFlanger.h"
#include "engine/BouclePhaser.h"
#include "engine/ControleBoucles.h"
#include "engine/Interpolation.h"
#include "engine/Noyaux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

using namespace essai;
using modulation::Moteur;
using modulation::Reglages;

namespace
{
constexpr double ECHANTILLONNAGE = 48000.0;
constexpr int FLANGER = 1;
constexpr int PHASER = 2;

Reglages boucle(int mode, float depth, float feedback, float mix)
{
    Reglages r;
    r.mode = mode;
    r.depth = depth;
    r.feedback = feedback;
    r.mix = mix;
    r.rate = 1.0f;
    return r;
}

Stereo bruit(int n, double niveau, unsigned graine = 7)
{
    std::mt19937 gen(graine);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    Stereo s = silence(n);
    for (int i = 0; i < n; ++i)
    {
        s.g[static_cast<std::size_t>(i)] = static_cast<float>(niveau) * u(gen);
        s.d[static_cast<std::size_t>(i)] = static_cast<float>(niveau) * u(gen);
    }
    return s;
}

double db(double v)
{
    return 20.0 * std::log10(v);
}

// Extremes of the published display value over one LFO cycle at 1 Hz.
std::pair<double, double> balayage(double echantillonnage, int mode, std::size_t cote = 0)
{
    auto m = nouveau(echantillonnage);
    const auto traces =
        tracerAffichage(*m, boucle(mode, 100.0f, 0.0f, 50.0f), static_cast<int>(echantillonnage));
    const auto [bas, haut] = std::minmax_element(traces[cote].begin(), traces[cote].end());
    return {*bas, *haut};
}
} // namespace

TEST(Flanger, ZeroDepthIsAFixedComb)
{
    // Delay 1.9027 ms on both sides; mixed half and half with the dry signal the notches fall at
    // odd multiples of 1 / (2 * 1.9027 ms) and the peaks at multiples of 1 / 1.9027 ms.
    auto m = nouveau();
    const double tau = 1.9027e-3;
    struct Cas
    {
        double frequence, attenduDb;
    };
    for (const Cas& c :
         {Cas{0.5 / tau, -200.0}, Cas{1.5 / tau, -200.0}, Cas{1.0 / tau, 0.0}, Cas{2.0 / tau, 0.0}})
    {
        auto e = nouveau();
        Stereo s = sinus(c.frequence, 0.5, 48000, ECHANTILLONNAGE, c.frequence);
        passer(*e, s, boucle(FLANGER, 0.0f, 0.0f, 50.0f));
        for (const auto* cote : {&s.g, &s.d})
        {
            const double niveau = db(amplitude(*cote, 24000, 48000, c.frequence, ECHANTILLONNAGE) / 0.5);
            if (c.attenduDb < -100.0)
                EXPECT_LT(niveau, -40.0) << c.frequence;
            else
                EXPECT_NEAR(niveau, c.attenduDb, 0.1) << c.frequence;
        }
        EXPECT_NEAR(e->affichage[0].load(), 1.9027f, 1e-5);
        EXPECT_NEAR(e->affichage[1].load(), 1.9027f, 1e-5);
    }
}

TEST(Flanger, SweepAndFloor)
{
    struct Cas
    {
        double echantillonnage, minimumMs, maximumMs;
    };
    // At 22.05 kHz 0.4 ms would be 8.8 samples: the 17-sample floor holds it at 0.771 ms.
    for (const Cas& c : {Cas{48000.0, 0.400, 9.050}, Cas{44100.0, 0.400, 9.050}, Cas{192000.0, 0.400, 9.050},
                         Cas{22050.0, 17000.0 / 22050.0, 9.050}})
    {
        const auto [bas, haut] = balayage(c.echantillonnage, FLANGER);
        EXPECT_NEAR(bas, c.minimumMs, 0.0005) << c.echantillonnage;
        EXPECT_NEAR(haut, c.maximumMs, 0.001) << c.echantillonnage;
        // In samples: 0.4 ms where that is above the floor (17.64 samples at 44.1 kHz, just clear of
        // it), the floor itself only where 0.4 ms would fall below it.
        EXPECT_NEAR(bas * c.echantillonnage / 1000.0, std::max(17.0, 0.4 * c.echantillonnage / 1000.0), 0.01)
            << c.echantillonnage;
    }
    // At full width the right side sweeps in opposition.
    const auto [basD, hautD] = balayage(48000.0, FLANGER, 1);
    EXPECT_NEAR(basD, 0.400, 0.0005);
    EXPECT_NEAR(hautD, 9.050, 0.001);
}

// A steady Flanger alone reads its lines ahead over runs of samples whose reads reach no sample the run
// writes. While anything glides (here the voice count, which the Flanger never hears) it reads one
// sample at a time: each sample must come out the same, down to the shortest delays (the 17-sample
// floor, a whole delay, at 22.05 kHz) and with a loud loop, in stereo and mono.
TEST(Flanger, RunsReadAsSampleBySample)
{
    struct Cas
    {
        double echantillonnage;
        float feedback, largeur;
        bool stereo;
    };
    for (const Cas& c : {Cas{48000.0, 90.0f, 100.0f, true}, Cas{22050.0, -90.0f, 60.0f, true},
                         Cas{48000.0, -90.0f, 100.0f, false}, Cas{22050.0, 90.0f, 0.0f, false}})
    {
        Reglages r = boucle(FLANGER, 100.0f, c.feedback, 70.0f);
        r.rate = 2.0f;
        r.largeur = c.largeur;
        const Stereo entree = bruit(static_cast<int>(c.echantillonnage), 0.3);
        Stereo enAvance = entree;
        Stereo unParUn = entree;
        auto seul = nouveau(c.echantillonnage);
        auto glissant = nouveau(c.echantillonnage);
        passer(*seul, enAvance, r, 4800, c.stereo);
        for (int debut = 0, k = 0; debut < unParUn.taille(); debut += 64, ++k)
        {
            Reglages v = r;
            v.voix = k % 2 == 0 ? 4 : 1;
            float* canaux[2] = {unParUn.g.data() + debut, unParUn.d.data() + debut};
            glissant->traiter(canaux, c.stereo ? 2 : 1, std::min(64, unParUn.taille() - debut), v, nullptr);
        }
        EXPECT_EQ(enAvance.g, unParUn.g) << c.echantillonnage << (c.stereo ? " stereo" : " mono");
        EXPECT_EQ(enAvance.d, unParUn.d) << c.echantillonnage << (c.stereo ? " stereo" : " mono");
    }
}

TEST(Phaser, CentreSweep)
{
    for (double echantillonnage : {48000.0, 22050.0})
    {
        const auto [bas, haut] = balayage(echantillonnage, PHASER);
        EXPECT_NEAR(bas, 87.5, 0.01) << echantillonnage;
        EXPECT_NEAR(haut, 5600.0, 0.5) << echantillonnage;
    }
}

TEST(Phaser, NotchAtTheCentre)
{
    // Six first-order all-passes give -540 degrees at their centre: mixed 50/50 with the dry signal
    // that is a notch at 700 Hz when the sweep stands still; 400 Hz is not one.
    for (double f : {700.0, 400.0})
    {
        auto m = nouveau();
        Stereo s = sinus(f, 0.5, 48000, ECHANTILLONNAGE);
        passer(*m, s, boucle(PHASER, 0.0f, 0.0f, 50.0f));
        const double niveau = db(amplitude(s.g, 24000, 48000, f, ECHANTILLONNAGE) / 0.5);
        if (f == 700.0)
            EXPECT_LT(niveau, -40.0);
        else
            EXPECT_GT(niveau, -10.0);
    }
}

TEST(Phaser, NotchFollowsTheSweep)
{
    // At full depth the sweep starts at its bottom (87.5 Hz, the LFO at phase 0) and, at 0.02 Hz,
    // stays near it for the first half second: the notch has moved there from 700 Hz.
    struct Cas
    {
        float depth;
        double frequence;
        bool encoche;
    };
    for (const Cas& c : {Cas{100.0f, 88.0, true}, Cas{0.0f, 88.0, false}, Cas{100.0f, 700.0, false}})
    {
        auto m = nouveau();
        Reglages r = boucle(PHASER, c.depth, 0.0f, 50.0f);
        r.rate = 0.02f;
        Stereo s = sinus(c.frequence, 0.5, 28800, ECHANTILLONNAGE);
        passer(*m, s, r);
        const double niveau = db(amplitude(s.g, 9600, 28800, c.frequence, ECHANTILLONNAGE) / 0.5);
        if (c.encoche)
            EXPECT_LT(niveau, -25.0) << c.depth << " " << c.frequence;
        else
            EXPECT_GT(niveau, -10.0) << c.depth << " " << c.frequence;
    }
}

TEST(Boucles, ExtremeFeedbackHeldToOneDecibel)
{
    // Sines on the loop's resonances at +-95 % feedback, fully wet: the level control holds the wet
    // output at about 1 dB above the input. Peaks are in dB above the input's amplitude, both sides.
    struct Cas
    {
        int mode;
        float feedback;
        double frequence;
    };
    const double tau = 1.9027e-3;
    const Cas cas[] = {
        {FLANGER, 95.0f, 1.0 / tau},  {FLANGER, 95.0f, 3.0 / tau}, {FLANGER, -95.0f, 0.5 / tau},
        {FLANGER, -95.0f, 2.5 / tau}, {PHASER, 95.0f, 404.1},      {PHASER, 95.0f, 1212.4},
        {PHASER, -95.0f, 700.0},      {PHASER, -95.0f, 187.6},     {PHASER, -95.0f, 2612.4},
    };
    const double niveau = 0.25;
    const int n = 96000, ms = 48;
    for (const Cas& c : cas)
    {
        const Reglages r = boucle(c.mode, 0.0f, c.feedback, 100.0f);
        auto crete = [&](const Stereo& s, int debut)
        { return db(std::max(creteAbs(s.g, debut, n), creteAbs(s.d, debut, n)) / niveau); };

        // A note that starts over 10 ms (raised cosine). The resonance builds up for tens of
        // milliseconds and the gain, coming down in 2 ms, trails it a little: at most 1.79 dB at
        // first, 1.16 dB from 50 ms, 1.08 dB from 80 ms, 1.00 dB from half a second.
        Stereo note = sinus(c.frequence, niveau, n, ECHANTILLONNAGE);
        const int attaque = 10 * ms;
        for (int i = 0; i < attaque; ++i)
        {
            const auto k = static_cast<std::size_t>(i);
            const double w = 0.5 - 0.5 * std::cos(pi * i / attaque);
            note.g[k] = static_cast<float>(note.g[k] * w);
            note.d[k] = static_cast<float>(note.d[k] * w);
        }
        passer(*nouveau(), note, r);
        EXPECT_LT(crete(note, 0), 2.0) << c.mode << " " << c.feedback << " " << c.frequence;
        EXPECT_LT(crete(note, 50 * ms), 1.2) << c.mode << " " << c.feedback << " " << c.frequence;
        EXPECT_LT(crete(note, 80 * ms), 1.1) << c.mode << " " << c.feedback << " " << c.frequence;
        EXPECT_LT(crete(note, 500 * ms), 1.01) << c.mode << " " << c.feedback << " " << c.frequence;

        // The same sine switched on at full level: its click makes the input analysis overshoot by up
        // to 0.37 dB (at 187.6 Hz), and the input envelope's 400 ms release carries that for a while,
        // so the output takes longer to come down to 1 dB: at most 7.5 dB in the first milliseconds,
        // 1.46 dB from 50 ms, 1.09 dB from half a second, 1.01 dB from one second.
        Stereo s = sinus(c.frequence, niveau, n, ECHANTILLONNAGE);
        passer(*nouveau(), s, r);
        EXPECT_LT(crete(s, 0), 8.0) << c.mode << " " << c.feedback << " " << c.frequence;
        EXPECT_LT(crete(s, 50 * ms), 1.5) << c.mode << " " << c.feedback << " " << c.frequence;
        EXPECT_LT(crete(s, 500 * ms), 1.1) << c.mode << " " << c.feedback << " " << c.frequence;
        EXPECT_LT(crete(s, 1000 * ms), 1.02) << c.mode << " " << c.feedback << " " << c.frequence;
        // The effect is still there, not muted.
        EXPECT_GT(db(amplitude(s.g, 48000, 96000, c.frequence, ECHANTILLONNAGE) / niveau), -3.0)
            << c.mode << " " << c.frequence;
        EXPECT_GT(db(amplitude(note.g, 48000, 96000, c.frequence, ECHANTILLONNAGE) / niveau), -3.0)
            << c.mode << " " << c.frequence;
    }
}

TEST(Boucles, RunawayLoopStartsAgainFromSilence)
{
    for (int mode : {FLANGER, PHASER})
    {
        auto m = nouveau();
        Stereo s = sinus(300.0, 0.3, 48000, ECHANTILLONNAGE);
        for (int i = 12000; i < 12100; ++i)
            s.g[static_cast<std::size_t>(i)] = s.d[static_cast<std::size_t>(i)] = 3e7f;
        passer(*m, s, boucle(mode, 50.0f, 95.0f, 100.0f));
        for (float v : s.g) ASSERT_TRUE(std::isfinite(v));
        // A second later it plays the sine again, at its usual level.
        EXPECT_GT(db(amplitude(s.g, 36000, 48000, 300.0, ECHANTILLONNAGE) / 0.3), -20.0) << mode;
    }
}

TEST(Boucles, RunawayLoopReturnsToTheInputLevel)
{
    // Inputs past 1e6 would drive the loop past its reset threshold: it takes 0 instead, so after
    // them it holds nothing of them and plays what an engine that never heard them plays. A NaN
    // input must leave it the same way (the loop sees 0 for it). Standing sweep, +95 % feedback on
    // the loop's anti-resonance (the Flanger's delay half a period, the Phaser's six stages
    // -540 degrees at 700 Hz): the loop sits at 1 / 1.95 of the input, below what its level control
    // acts on, and fully wet the dry path hides nothing. A loop that kept the burst would still be in
    // the soft limiter a quarter of a second later (its feedback takes about 0.6 s to bring such a
    // burst down to the input's level).
    const double tau = 1.9027e-3;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [mode, frequence] : {std::pair<int, double>{FLANGER, 0.5 / tau}, {PHASER, 700.0}})
        for (const float salve : {2e6f, 3e7f, nan})
        {
            const Reglages r = boucle(mode, 0.0f, 95.0f, 100.0f);
            const int debut = 24000, fin = debut + 100, n = 72000;
            Stereo temoin = sinus(frequence, 0.3, n, ECHANTILLONNAGE);
            Stereo s = temoin;
            for (int i = debut; i < fin; ++i)
                s.g[static_cast<std::size_t>(i)] = s.d[static_cast<std::size_t>(i)] = salve;
            passer(*nouveau(), temoin, r);
            passer(*nouveau(), s, r);
            // A NaN comes out where it went in, through the dry term (at its gain of 0); nothing else.
            for (int i = std::isnan(salve) ? fin : 0; i < n; ++i)
                ASSERT_TRUE(std::isfinite(s.g[static_cast<std::size_t>(i)]))
                    << mode << " " << salve << " " << i;
            const double attendu = 0.3 / 1.95;
            // From 250 ms after the burst: the same output as the engine that never heard it.
            const int retour = fin + 12000;
            EXPECT_NEAR(creteAbs(temoin.g, retour, n), attendu, 0.01 * attendu) << mode;
            double ecart = 0.0;
            for (const auto cote : {&Stereo::g, &Stereo::d})
                for (int i = retour; i < n; ++i)
                {
                    const auto k = static_cast<std::size_t>(i);
                    ecart = std::max(ecart, std::fabs(double((s.*cote)[k]) - (temoin.*cote)[k]));
                }
            EXPECT_LT(ecart, 0.02) << mode << " " << salve;
            EXPECT_NEAR(creteAbs(s.g, retour, n), attendu, 0.05 * attendu) << mode << " " << salve;
            EXPECT_NEAR(creteAbs(s.d, retour, n), attendu, 0.05 * attendu) << mode << " " << salve;
        }
}

TEST(Boucles, AnIncomingNaNLeavesTheLineIntact)
{
    // The NaN sample itself comes out (dry term); what the Flanger line receives for it is 0, so the
    // echoes 1.9 ms later and the feedback stay finite.
    auto m = nouveau();
    Stereo s = sinus(300.0, 0.3, 9600, ECHANTILLONNAGE);
    s.g[4000] = std::numeric_limits<float>::quiet_NaN();
    passer(*m, s, boucle(FLANGER, 0.0f, 90.0f, 50.0f));
    EXPECT_TRUE(std::isnan(s.g[4000]));
    for (int i = 4001; i < s.taille(); ++i) ASSERT_TRUE(std::isfinite(s.g[static_cast<std::size_t>(i)])) << i;
}

TEST(Boucles, ChorusToFlangerCrossfadeInFortyMs)
{
    // Without feedback a warm Flanger is a Flanger that had been running all along (up to its level
    // control's own history): after a switch the output is the smoothstep blend of the two, and the
    // new mode alone after 40 ms.
    const Reglages chorus = boucle(0, 50.0f, 0.0f, 100.0f);
    const Reglages flanger = boucle(FLANGER, 50.0f, 0.0f, 100.0f);
    const int n = 96000, bascule = 72000;
    const Stereo entree = sinus(440.0, 0.3, n, ECHANTILLONNAGE, 550.0);
    auto mc = nouveau();
    auto mf = nouveau();
    auto ms = nouveau();
    Stereo c = entree, f = entree, s = entree;
    passer(*mc, c, chorus);
    passer(*mf, f, flanger);
    for (int debut = 0; debut < n; debut += 480)
    {
        float* canaux[2] = {s.g.data() + debut, s.d.data() + debut};
        ms->traiter(canaux, 2, 480, debut < bascule ? chorus : flanger, nullptr);
    }
    for (int i = 0; i < bascule; ++i)
        ASSERT_EQ(s.g[static_cast<std::size_t>(i)], c.g[static_cast<std::size_t>(i)]);
    const int fondu = 1920; // 40 ms
    int verifies = 0;
    for (int i = bascule; i < bascule + fondu; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        const double ecart = double(c.g[k]) - f.g[k];
        if (std::fabs(ecart) < 0.05) continue;
        const double p = 1.0 - (i - bascule + 1) / double(fondu); // Chorus weight before smoothstep
        const double poids = p * p * (3.0 - 2.0 * p);
        EXPECT_NEAR((double(s.g[k]) - f.g[k]) / ecart, poids, 2e-3) << i - bascule;
        ++verifies;
    }
    EXPECT_GT(verifies, 500);
    for (int i = bascule + fondu + 1; i < n; ++i)
        ASSERT_NEAR(s.g[static_cast<std::size_t>(i)], f.g[static_cast<std::size_t>(i)], 2e-5) << i - bascule;
}

TEST(Boucles, ModesFollowOneAnotherWithoutGapOrJump)
{
    // Chorus -> Flanger -> Phaser -> Doubler with feedback while a signal plays. Across each switch the
    // output stays within what the two modes give on their own at that moment (engines that ran only
    // that mode): no burst, no step, no gap.
    const int seconde = 48000;
    Reglages r = boucle(0, 60.0f, 70.0f, 60.0f);
    const Stereo entree = sinus(330.0, 0.4, 4 * seconde, ECHANTILLONNAGE, 415.0);
    Stereo s = entree;
    auto m = nouveau();
    for (int debut = 0; debut < s.taille(); debut += 480)
    {
        r.mode = debut / seconde;
        float* canaux[2] = {s.g.data() + debut, s.d.data() + debut};
        m->traiter(canaux, 2, 480, r, nullptr);
    }
    std::vector<Stereo> seuls;
    for (int mode = 0; mode < 4; ++mode)
    {
        Stereo seul = entree;
        auto e = nouveau();
        r.mode = mode;
        passer(*e, seul, r);
        seuls.push_back(seul);
    }
    for (int mode = 1; mode < 4; ++mode)
    {
        const int debut = mode * seconde, fin = debut + 4800;
        const Stereo& a = seuls[static_cast<std::size_t>(mode - 1)];
        const Stereo& b = seuls[static_cast<std::size_t>(mode)];
        for (const auto cote : {&Stereo::g, &Stereo::d})
        {
            const double creteA = creteAbs(a.*cote, debut, fin), creteB = creteAbs(b.*cote, debut, fin);
            const double pas = std::max(pasMax(a.*cote, debut, fin), pasMax(b.*cote, debut, fin));
            EXPECT_LT(creteAbs(s.*cote, debut, fin), 1.1 * std::max(creteA, creteB)) << mode;
            EXPECT_GT(creteAbs(s.*cote, debut, fin), 0.5 * std::min(creteA, creteB)) << mode;
            EXPECT_LT(pasMax(s.*cote, debut, fin), 1.2 * pas) << mode;
        }
    }
}

TEST(Boucles, TailDecaysToExactZeros)
{
    for (int mode : {0, FLANGER, PHASER, 3})
    {
        auto m = nouveau();
        Reglages r = boucle(mode, 100.0f, 95.0f, 100.0f);
        Stereo fort = bruit(48000, 0.9);
        passer(*m, fort, r);
        Stereo s = silence(30 * 48000);
        passer(*m, s, r);
        for (const auto* cote : {&s.g, &s.d})
        {
            for (float v : *cote) ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL) << "mode " << mode;
            const int fin = static_cast<int>(cote->size());
            EXPECT_EQ(creteAbs(*cote, fin - 48000, fin), 0.0) << "mode " << mode;
        }
    }
}

// The Phaser's loop alone. Without feedback its six stages pass every frequency at unity; a side
// that runs away starts again from silence and leaves the other side as it was.
TEST(Phaser, LoopAlonePassesEveryFrequencyAndSidesRunApart)
{
    for (const double frequence : {60.0, 900.0, 9000.0})
    {
        modulation::BouclePhaser boucle;
        const double coefs[2] = {-0.6, 0.3};
        double energies[3] = {}; // input, left, right
        for (int i = 0; i < 48000; ++i)
        {
            const double x = std::sin(2.0 * pi * frequence * i / ECHANTILLONNAGE);
            double y[2];
            boucle.traiter(coefs, x, 0.5 * x, 0.0, true, y);
            if (i < 24000) continue; // past the stages' settling
            energies[0] += x * x;
            energies[1] += y[0] * y[0];
            energies[2] += y[1] * y[1];
        }
        EXPECT_NEAR(energies[1] / energies[0], 1.0, 1e-3) << frequence << " Hz";
        EXPECT_NEAR(energies[2] / energies[0], 0.25, 1e-3) << frequence << " Hz";
    }

    modulation::BouclePhaser intacte, rompue;
    const double coefs[2] = {-0.4, -0.4};
    for (int i = 0; i < 4800; ++i)
    {
        const double x = std::sin(2.0 * pi * 440.0 * i / ECHANTILLONNAGE);
        const double droite = i == 1000 ? std::numeric_limits<double>::infinity() : x;
        double a[2], b[2];
        intacte.traiter(coefs, x, x, 0.9, true, a);
        rompue.traiter(coefs, x, droite, 0.9, true, b);
        ASSERT_EQ(a[0], b[0]) << "sample " << i;
        ASSERT_TRUE(std::isfinite(b[1])) << "sample " << i;
        if (i == 1000)
        {
            EXPECT_EQ(b[1], 0.0);
        }
    }
}

// The Flanger's loop alone: an impulse comes back at each multiple of the delay, scaled by the
// feedback once more each time, on each side at its own delay.
TEST(Flanger, LoopAloneEchoesAtItsDelayScaledByTheFeedback)
{
    modulation::BoucleFlanger boucle;
    const int taille = 4096;
    boucle.preparer(taille, modulation::noyauxPour(modulation::jeuImpose()), modulation::tablePartagee());
    boucle.effacer();
    const double delais[2] = {100.0, 150.0};
    std::vector<double> gauche(1000), droite(1000);
    for (int i = 0; i < 1000; ++i)
    {
        const double x = i == 0 ? 1.0 : 0.0;
        double y[2];
        boucle.traiter(i & (taille - 1), delais, x, -x, -0.5, true, y);
        gauche[static_cast<std::size_t>(i)] = y[0];
        droite[static_cast<std::size_t>(i)] = y[1];
    }
    for (int i = 0; i < 1000; ++i)
    {
        const auto u = static_cast<std::size_t>(i);
        const double attenduG = i > 0 && i % 100 == 0 ? std::pow(-0.5, i / 100 - 1) : 0.0;
        const double attenduD = i > 0 && i % 150 == 0 ? -std::pow(-0.5, i / 150 - 1) : 0.0;
        ASSERT_NEAR(gauche[u], attenduG, 1e-12) << "sample " << i;
        ASSERT_NEAR(droite[u], attenduD, 1e-12) << "sample " << i;
    }
}

// The level control alone: a loop that runs 6 dB above its input has its wet output turned down to
// about 1 dB above the input; a loop at the input's level keeps its wet output at unity.
TEST(Boucles, LevelControlAloneHoldsTheLoopToOneDecibelAboveTheInput)
{
    for (const double rapport : {2.0, 1.0})
    {
        modulation::ControleBoucles controle;
        controle.preparer(ECHANTILLONNAGE, modulation::noyauxPour(modulation::jeuImpose()));
        controle.effacer();
        controle.amorcer(FLANGER);
        auto t = std::make_unique<modulation::Troncon>();
        double gain = 0.0;
        for (int debut = 0; debut < 48000; debut += modulation::TRONCON)
        {
            modulation::Paire x[modulation::TRONCON];
            for (int r = 0; r < modulation::TRONCON; ++r)
            {
                const double v = 0.25 * std::sin(2.0 * pi * 330.0 * (debut + r) / ECHANTILLONNAGE);
                x[r] = modulation::Paire{v, -v};
                modulation::Echantillon& e = t->echantillons[r];
                for (int k = 0; k < 4; ++k) e.actif[k] = k == FLANGER;
                e.boucle[FLANGER][0] = rapport * v;
                e.boucle[FLANGER][1] = -rapport * v;
                e.humide[FLANGER][0] = e.humide[FLANGER][1] = 1.0;
            }
            controle.analyserEntree(x, modulation::TRONCON, true, t->niveaux);
            controle.suivreEntree(t->niveaux, modulation::TRONCON, t->enveloppes);
            controle.regler(FLANGER, *t, modulation::TRONCON, true, false);
            gain = t->echantillons[modulation::TRONCON - 1].humide[FLANGER][0];
            ASSERT_EQ(gain, t->echantillons[modulation::TRONCON - 1].humide[FLANGER][1]);
        }
        EXPECT_NEAR(gain, std::min(1.0, 1.122 / rapport), 0.02) << "loop " << rapport << " times the input";
    }
}
