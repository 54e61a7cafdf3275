#include "tests/engine/Outils.h"

#include "engine/Filtre.h"
#include "engine/TonaliteVoix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <complex>
#include <limits>
#include <memory>

using namespace essai;
using modulation::Moteur;
using modulation::Reglages;

namespace
{
constexpr double ECHANTILLONNAGE = 48000.0;

// Chorus voices frozen at their centre delays, fully wet, high cut off.
Reglages figes(int voix, float delaiMs)
{
    Reglages r;
    r.mode = 0;
    r.voix = voix;
    r.depth = 0.0f;
    r.delaiChorus = delaiMs;
    r.mix = 100.0f;
    r.coupeHaut = 20000.0f;
    r.coupeBas = 20.0f;
    return r;
}

std::vector<std::complex<double>> spectre(const std::vector<float>& x, const std::vector<double>& frequences)
{
    std::vector<std::complex<double>> h;
    for (double f : frequences)
    {
        std::complex<double> somme = 0.0;
        for (std::size_t n = 0; n < x.size(); ++n)
            somme += double(x[n]) * std::polar(1.0, -2.0 * pi * f * double(n) / ECHANTILLONNAGE);
        h.push_back(somme);
    }
    return h;
}

double db(double v)
{
    return 20.0 * std::log10(v);
}
} // namespace

TEST(Voix, WholeSampleDelayIsReadExactly)
{
    // 10 ms at 48 kHz is 480 samples: the impulse comes out exactly there with nothing before it,
    // which a fractional read (spreading over 16 taps either side) could not give.
    auto m = nouveau();
    Stereo s = impulsion(2048, 0);
    passer(*m, s, figes(1, 10.0f));
    EXPECT_EQ(creteAbs(s.g, 0, 480), 0.0);
    EXPECT_GT(std::fabs(s.g[480]), 0.49);
    EXPECT_NEAR(m->affichage[0].load(), 10.0f, 1e-6);

    auto f = nouveau();
    Stereo sf = impulsion(2048, 0);
    passer(*f, sf, figes(1, 10.01f));
    EXPECT_GT(creteAbs(sf.g, 460, 480), 1e-4);
}

TEST(Voix, InterpolatorIsFlatAndDelayIsExact)
{
    // Ratio of the responses at a fractional and at an integer delay: the tone filters cancel out
    // and what is left is the interpolator alone.
    const std::vector<double> frequences = {100.0, 1000.0, 5000.0, 10000.0, 15000.0, 19200.0};
    auto entier = nouveau();
    Stereo se = impulsion(32768, 0);
    passer(*entier, se, figes(1, 10.0f));
    const auto he = spectre(se.g, frequences);

    for (float ms : {10.0052083f, 10.0104167f, 10.0177083f})
    {
        auto m = nouveau();
        Stereo s = impulsion(32768, 0);
        passer(*m, s, figes(1, ms));
        const double fraction = double(ms) * ECHANTILLONNAGE / 1000.0 - 480.0;
        const auto h = spectre(s.g, frequences);
        for (std::size_t k = 0; k < frequences.size(); ++k)
        {
            const std::complex<double> rapport = h[k] / he[k];
            EXPECT_NEAR(db(std::abs(rapport)), 0.0, 0.1) << ms << " ms, " << frequences[k] << " Hz";
            const double delai = -std::arg(rapport) / (2.0 * pi * frequences[k] / ECHANTILLONNAGE);
            EXPECT_NEAR(delai, fraction, 0.01) << ms << " ms, " << frequences[k] << " Hz";
        }
    }
}

TEST(Voix, TwoVoicesAtFullWidthKeepTheirSides)
{
    auto m = nouveau();
    Stereo s = sinus(500.0, 0.5, 24000, ECHANTILLONNAGE, 1300.0);
    passer(*m, s, figes(2, 10.0f));
    EXPECT_NEAR(db(amplitude(s.g, 4800, 24000, 500.0, ECHANTILLONNAGE) / 0.5), 0.0, 0.05);
    EXPECT_NEAR(db(amplitude(s.d, 4800, 24000, 1300.0, ECHANTILLONNAGE) / 0.5), 0.0, 0.05);
    EXPECT_LT(amplitude(s.g, 4800, 24000, 1300.0, ECHANTILLONNAGE), 1e-6);
    EXPECT_LT(amplitude(s.d, 4800, 24000, 500.0, ECHANTILLONNAGE), 1e-6);
    // Voice 1 sits 7 % later than voice 0.
    EXPECT_NEAR(m->affichage[0].load(), 10.0f, 1e-5);
    EXPECT_NEAR(m->affichage[1].load(), 10.7f, 1e-5);
}

TEST(Voix, OneVoiceInTheCentreAtUnity)
{
    auto m = nouveau();
    Stereo s = sinus(800.0, 0.5, 24000, ECHANTILLONNAGE);
    passer(*m, s, figes(1, 12.0f));
    EXPECT_NEAR(db(amplitude(s.g, 4800, 24000, 800.0, ECHANTILLONNAGE) / 0.5), 0.0, 0.05);
    for (int i = 0; i < s.taille(); ++i)
        ASSERT_NEAR(s.g[static_cast<std::size_t>(i)], s.d[static_cast<std::size_t>(i)], 1e-7) << i;
}

TEST(Voix, AddingOrRemovingAVoiceFades)
{
    for (int de : {1, 2, 3, 4})
        for (int vers : {1, 2, 3, 4})
        {
            if (de == vers) continue;
            auto m = nouveau();
            Reglages r = figes(de, 10.0f);
            r.depth = 40.0f;
            r.mix = 100.0f;
            Stereo s = sinus(150.0, 0.5, 48000, ECHANTILLONNAGE, 190.0);
            for (int debut = 0; debut < s.taille(); debut += 480)
            {
                if (debut == 24000) r.voix = vers;
                float* canaux[2] = {s.g.data() + debut, s.d.data() + debut};
                m->traiter(canaux, 2, 480, r, nullptr);
            }
            // The largest step across the switch must stay within what either steady setting produces.
            const double reference = std::max({pasMax(s.g, 4800, 24000), pasMax(s.d, 4800, 24000),
                                               pasMax(s.g, 38400, 48000), pasMax(s.d, 38400, 48000)});
            const double bascule = std::max(pasMax(s.g, 24000, 28800), pasMax(s.d, 24000, 28800));
            EXPECT_LT(bascule, 1.5 * reference) << de << " -> " << vers;
        }
}

TEST(Voix, NewVoiceArrivesOnTheRightEdge)
{
    // Only the left input sounds. One centred voice reads half of it on both sides; with two voices
    // voice 0 goes to the left (full left input there) and voice 1, fading in at +1, reads the silent right.
    auto m = nouveau();
    Reglages r = figes(1, 10.0f);
    Stereo s = sinus(500.0, 0.5, 48000, ECHANTILLONNAGE);
    for (auto& v : s.d) v = 0.0f;
    for (int debut = 0; debut < s.taille(); debut += 480)
    {
        if (debut == 24000) r.voix = 2;
        float* canaux[2] = {s.g.data() + debut, s.d.data() + debut};
        m->traiter(canaux, 2, 480, r, nullptr);
    }
    EXPECT_NEAR(amplitude(s.g, 4800, 24000, 500.0, ECHANTILLONNAGE), 0.25, 1e-3);
    EXPECT_NEAR(amplitude(s.d, 4800, 24000, 500.0, ECHANTILLONNAGE), 0.25, 1e-3);
    EXPECT_NEAR(amplitude(s.g, 38400, 48000, 500.0, ECHANTILLONNAGE), 0.5, 2e-3);
    EXPECT_LT(amplitude(s.d, 38400, 48000, 500.0, ECHANTILLONNAGE), 2e-3);
}

TEST(Voix, DelaysWithinBounds)
{
    struct Cas
    {
        float ms;
        double minimum; // smallest delay expected over a cycle, samples
        double maximum;
    };
    // 3 ms: swing limited by the headroom above 17 samples; 30 ms: voice 3 near 35.7 ms + 5 ms swing.
    for (const Cas& c : {Cas{3.0f, 17.0, 144.0 * 1.19 + 0.85 * (144.0 * 1.19 - 17.0)},
                         Cas{30.0f, 1440.0 * 0.86 - 240.0, 1440.0 * 1.19 + 240.0}})
    {
        auto m = nouveau();
        Reglages r;
        r.mode = 0;
        r.voix = 4;
        r.depth = 100.0f;
        r.rate = 10.0f;
        r.delaiChorus = c.ms;
        const auto traces = tracerAffichage(*m, r, 4800);
        double mini = 1e9, maxi = 0.0;
        for (const auto& t : traces)
            for (float v : t)
            {
                mini = std::min(mini, double(v) * ECHANTILLONNAGE / 1000.0);
                maxi = std::max(maxi, double(v) * ECHANTILLONNAGE / 1000.0);
            }
        EXPECT_GE(mini, c.minimum - 1e-3) << c.ms;
        EXPECT_LE(maxi, c.maximum + 1e-3) << c.ms;
        EXPECT_LE(maxi, 4095.0 - 64.0);
    }
    // At 3 ms the swing of voice 0 is about 0.85 * 127 samples even at full depth.
    auto m = nouveau();
    Reglages r;
    r.depth = 100.0f;
    r.rate = 10.0f;
    r.delaiChorus = 3.0f;
    const auto t = tracerAffichage(*m, r, 4800);
    const auto [bas, haut] = std::minmax_element(t[0].begin(), t[0].end());
    EXPECT_NEAR((*haut - *bas) * ECHANTILLONNAGE / 1000.0 / 2.0, 0.85 * 127.0, 1.0);
}

TEST(Voix, SmoothMinimumAtShortDelay)
{
    // At 3 ms, 48 kHz and full depth the swing (5 ms, 240 samples) is far larger than the headroom
    // above the 17-sample floor, so the smooth minimum sets each voice's amplitude:
    // a = e * h / (e^8 + h^8)^(1/8) with h = 0.85 * (c - 17). Each voice then swings between c - a
    // and c + a, well clear of the floor: the clamp at 17 samples never acts.
    const double ecarts[4] = {0.0, 0.07, -0.14, 0.19}; // each voice's centre offset
    const double e = 5.0 * ECHANTILLONNAGE / 1000.0;
    auto m = nouveau();
    Reglages r;
    r.mode = 0;
    r.voix = 4;
    r.depth = 100.0f;
    r.rate = 10.0f;
    r.delaiChorus = 3.0f;
    const auto traces = tracerAffichage(*m, r, 4800); // ten LFO cycles
    for (std::size_t v = 0; v < 4; ++v)
    {
        const double c = 3.0 * ECHANTILLONNAGE / 1000.0 * (1.0 + ecarts[v]);
        const double h = 0.85 * (c - 17.0);
        const double a = e * h / std::pow(std::pow(e, 8.0) + std::pow(h, 8.0), 1.0 / 8.0);
        const auto [bas, haut] = std::minmax_element(traces[v].begin(), traces[v].end());
        const double mini = double(*bas) * ECHANTILLONNAGE / 1000.0,
                     maxi = double(*haut) * ECHANTILLONNAGE / 1000.0;
        EXPECT_NEAR(mini, c - a, 1e-3) << "voice " << v;
        EXPECT_NEAR(maxi, c + a, 1e-3) << "voice " << v;
        EXPECT_GT(mini, 30.0) << "voice " << v;
    }
}

TEST(Voix, CutsAtMinusThreeDecibels)
{
    struct Cas
    {
        float coupeBas, coupeHaut;
        double frequence, attenduDb;
    };
    const Cas cas[] = {
        {200.0f, 20000.0f, 200.0, -3.0103},  // low cut at its setting
        {200.0f, 20000.0f, 100.0, -12.304},  // an octave below: 12 dB per octave
        {20.0f, 4000.0f, 4000.0, -3.0103},   // high cut at its setting
        {20.0f, 16000.0f, 16000.0, -3.0103}, // still a real cut at 16 kHz
        {20.0f, 20000.0f, 19000.0, 0.0},     // off: nothing taken at the top
        {20.0f, 20000.0f, 2000.0, 0.0},      {20.0f, 20000.0f, 10.0, -12.304}, // 20 Hz still filters below it
    };
    for (const Cas& c : cas)
    {
        auto m = nouveau();
        Reglages r = figes(1, 10.0f);
        r.coupeBas = c.coupeBas;
        r.coupeHaut = c.coupeHaut;
        const int n = c.frequence < 50.0 ? 192000 : 48000;
        Stereo s = sinus(c.frequence, 0.5, n, ECHANTILLONNAGE);
        passer(*m, s, r);
        const double mesure = db(amplitude(s.g, n / 2, n, c.frequence, ECHANTILLONNAGE) / 0.5);
        EXPECT_NEAR(mesure, c.attenduDb, 0.05) << c.coupeBas << "/" << c.coupeHaut << " at " << c.frequence;
    }
}

TEST(Voix, HighCutAtMaximumLeavesTheSignalIntact)
{
    // With the high cut off, the top octave up to Nyquist passes at exactly unity.
    auto m = nouveau();
    Stereo s = impulsion(32768, 0);
    passer(*m, s, figes(1, 10.0f));
    const auto h = spectre(s.g, {12000.0, 18000.0, 21000.0, 23000.0});
    for (const auto& v : h) EXPECT_NEAR(std::abs(v), 0.5, 1e-6); // float output rounding only
}

TEST(Voix, DoublerWithoutDetuneStandsStill)
{
    auto m = nouveau();
    Reglages r;
    r.mode = 3;
    r.voix = 4;
    r.detune = 0.0f;
    const auto traces = tracerAffichage(*m, r, 9600);
    for (std::size_t v = 0; v < 4; ++v)
    {
        const auto [bas, haut] = std::minmax_element(traces[v].begin(), traces[v].end());
        EXPECT_EQ(*bas, *haut) << "take " << v;
    }
}

// The voices' tone alone: each cut, the other one open, takes a tone at its frequency down by 3 dB,
// on both sides alike.
TEST(Voix, ToneAloneCutsAtMinusThreeDecibelsOnBothSides)
{
    const double fs = 48000.0;
    const modulation::Svf ouvertHaut = modulation::coefsSvf(std::numeric_limits<double>::infinity());
    const modulation::Svf ouvertBas = modulation::coefsSvf(std::tan(pi * 1.0 / fs));
    for (const double f : {150.0, 1000.0, 6000.0})
    {
        const modulation::Svf coupe = modulation::coefsSvf(std::tan(pi * f / fs));
        for (const bool bas : {true, false})
        {
            modulation::TonaliteVoix ton;
            double entree = 0.0, sortieG = 0.0, sortieD = 0.0;
            for (int i = 0; i < 96000; ++i)
            {
                const double x = std::sin(2.0 * pi * f * i / fs);
                const modulation::Paire y = bas ? ton.filtrer(coupe, ouvertHaut, modulation::Paire{x, -x})
                                                : ton.filtrer(ouvertBas, coupe, modulation::Paire{x, -x});
                if (i < 48000) continue;
                entree += x * x;
                sortieG += y[0] * y[0];
                sortieD += y[1] * y[1];
            }
            EXPECT_NEAR(10.0 * std::log10(sortieG / entree), -3.01, 0.05) << f << " Hz, low cut " << bas;
            EXPECT_DOUBLE_EQ(sortieG, sortieD) << f << " Hz";
        }
    }
}
