// The engine's own transcendental kernels against libm, on the arguments the engine gives them: LFO
// phases stepped as the engine steps them, for many rates and sample rates, over long runs.
#include "engine/Analytique.h"
#include "engine/Filtre.h"
#include "engine/Interpolation.h"
#include "engine/Noyaux.h"
#include "engine/Tables.h"
#include "tests/engine/Outils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using modulation::Jeu;
using modulation::Noyaux;

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double BORNE = 1e-12;

// Every set this processor runs.
std::vector<Jeu> jeux()
{
    std::vector<Jeu> j;
    for (Jeu k : {Jeu::base, Jeu::avx2fma, Jeu::avx512})
        if (k <= modulation::jeuDisponible()) j.push_back(k);
    return j;
}

std::string nom(Jeu j)
{
    return j == Jeu::base ? "base" : j == Jeu::avx2fma ? "avx2fma" : "avx512";
}

// Largest |a - b| / |b| (0 = 0 counts as exact), in batches of 32 as the engine works ahead, plus one
// at a time as it works while gliding; both must give the same values.
double ecart(void (*f)(const double*, double*, int), double (*reference)(double),
             const std::vector<double>& x)
{
    std::vector<double> y(x.size()), un(x.size());
    for (std::size_t i = 0; i < x.size(); i += 32)
        f(x.data() + i, y.data() + i, static_cast<int>(std::min<std::size_t>(32, x.size() - i)));
    for (std::size_t i = 0; i < x.size(); ++i) f(x.data() + i, un.data() + i, 1);
    double pire = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        EXPECT_EQ(y[i], un[i]) << "x = " << x[i];
        const double b = reference(x[i]);
        const double e = b == 0.0 ? (y[i] == 0.0 ? 0.0 : 1.0) : std::fabs(y[i] - b) / std::fabs(b);
        pire = std::max(pire, e);
    }
    return pire;
}

// Phases as the LFO steps them: p += f / echantillonnage, wrapped to [0, 1).
std::vector<double> phases(double f, double echantillonnage, int n)
{
    std::vector<double> p(static_cast<std::size_t>(n));
    double phase = 0.0;
    for (auto& v : p)
    {
        v = phase;
        const double q = phase + f / echantillonnage;
        phase = q - std::floor(q);
    }
    return p;
}

struct Pas
{
    double f, echantillonnage;
};
// From the slowest synced rate to the fastest, at the sample rates a host may run.
const Pas PAS[] = {{0.001, 48000.0},   {0.02, 44100.0},       {0.8, 48000.0},   {1.7, 22050.0},
                   {3.3, 96000.0},     {10.0, 44100.0},       {10.0, 192000.0}, {40.0, 48000.0},
                   {27.1828, 88200.0}, {0.123456789, 32000.0}};
constexpr int LONGUEUR = 100000;

double sinLibm(double x)
{
    return std::sin(x);
}
double cosLibm(double x)
{
    return std::cos(x);
}
double asinLibm(double x)
{
    return std::asin(x);
}
double exp2Libm(double x)
{
    return std::exp2(x);
}
double tanLibm(double x)
{
    return std::tan(x);
}
} // namespace

TEST(Noyaux, LfoSinesAndCosinesWithinBound)
{
    for (Jeu j : jeux())
        for (const Pas& p : PAS)
        {
            const Noyaux& c = modulation::noyauxPour(j);
            const std::vector<double> ph = phases(p.f, p.echantillonnage, LONGUEUR);
            double pireSin = 0.0, pireCos = 0.0, pireAsin = 0.0;
            for (double decalage : {0.0, 0.25, 0.5, 0.75, 1.0, 1.5})
            {
                std::vector<double> x(ph.size());
                for (std::size_t i = 0; i < x.size(); ++i) x[i] = 2.0 * pi * (ph[i] + decalage);
                pireSin = std::max(pireSin, ecart(c.sinus, sinLibm, x));
                pireCos = std::max(pireCos, ecart(c.cosinus, cosLibm, x));
                // The Flanger's wave: asin of 0.97 times the sine.
                for (auto& v : x) v = 0.97 * std::sin(v);
                pireAsin = std::max(pireAsin, ecart(c.arcsinus, asinLibm, x));
            }
            EXPECT_LE(pireSin, BORNE) << nom(j) << " f " << p.f << " echantillonnage " << p.echantillonnage;
            EXPECT_LE(pireCos, BORNE) << nom(j) << " f " << p.f << " echantillonnage " << p.echantillonnage;
            EXPECT_LE(pireAsin, BORNE) << nom(j) << " f " << p.f << " echantillonnage " << p.echantillonnage;
        }
}

TEST(Noyaux, SweepExponentialsAndTangentsWithinBound)
{
    for (Jeu j : jeux())
        for (const Pas& p : PAS)
        {
            const Noyaux& c = modulation::noyauxPour(j);
            const std::vector<double> ph = phases(p.f, p.echantillonnage, LONGUEUR);
            // The Flanger's (4.5 octaves) and the Phaser's (6 octaves) exponents at full depth, and
            // the Phaser's all-pass angle from 10 Hz to 0.45 × echantillonnage.
            std::vector<double> z(ph.size()), angle(ph.size());
            for (std::size_t i = 0; i < ph.size(); ++i)
            {
                const double r = 0.5 - 0.5 * std::cos(2.0 * pi * ph[i]);
                z[i] = (r - 0.5) * (i % 2 ? 6.0 : 4.5);
                const double f =
                    std::max(std::min(700.0 * std::exp2((r - 0.5) * 6.0), 0.45 * p.echantillonnage), 10.0);
                angle[i] =
                    pi * (i % 3 ? f : 10.0 + r * (0.45 * p.echantillonnage - 10.0)) / p.echantillonnage;
            }
            const double pireExp = ecart(c.exp2, exp2Libm, z);
            const double pireTan = ecart(c.tangente, tanLibm, angle);
            EXPECT_LE(pireExp, BORNE) << nom(j) << " f " << p.f << " echantillonnage " << p.echantillonnage;
            EXPECT_LE(pireTan, BORNE) << nom(j) << " f " << p.f << " echantillonnage " << p.echantillonnage;
        }
}

// Sine and cosine together give, bit for bit, what each gives alone, in every set and wherever an
// angle falls in a call (tails of one to three included): pan and mix angles, then LFO angles.
TEST(Noyaux, SineAndCosineTogetherAreEachAlone)
{
    std::vector<double> x;
    for (int i = 0; i <= 400; ++i) x.push_back(pi / 2.0 * i / 400.0);
    for (double p : phases(3.3, 44100.0, 3000)) x.push_back(2.0 * pi * (p + 0.75));
    for (Jeu j : jeux())
    {
        const Noyaux& k = modulation::noyauxPour(j);
        for (int n : {1, 2, 3, 4, 7, 32, 161})
            for (std::size_t debut = 0; debut < x.size(); debut += static_cast<std::size_t>(n))
            {
                const int m =
                    static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), x.size() - debut));
                double s[161], c[161], seul[161];
                k.sinusCosinus(x.data() + debut, s, c, m);
                k.sinus(x.data() + debut, seul, m);
                ASSERT_EQ(std::memcmp(s, seul, sizeof(double) * static_cast<std::size_t>(m)), 0)
                    << nom(j) << " sine from " << debut << " by " << n;
                k.cosinus(x.data() + debut, seul, m);
                ASSERT_EQ(std::memcmp(c, seul, sizeof(double) * static_cast<std::size_t>(m)), 0)
                    << nom(j) << " cosine from " << debut << " by " << n;
            }
    }
}

// Every x86-64 build carries the wide sets, whatever its compiler: a processor with AVX2 and FMA
// runs them, in the sanitizer builds as in the release one.
TEST(Noyaux, WideSetsInEveryX86Build)
{
#if defined(__x86_64__)
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
        GTEST_SKIP() << "this processor lacks AVX2 or FMA";
    EXPECT_NE(modulation::jeuDisponible(), Jeu::base);
    EXPECT_NE(&modulation::noyauxPour(Jeu::avx2fma), &modulation::noyauxPour(Jeu::base));
    const bool large = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                       __builtin_cpu_supports("avx512vl");
    EXPECT_EQ(modulation::jeuDisponible(), large ? Jeu::avx512 : Jeu::avx2fma);
#else
    GTEST_SKIP() << "not an x86-64 build";
#endif
}

// The baseline and the widest instruction set render every mode alike, sample by sample, steady and
// gliding, mono and stereo, at every block size and sample rate.
TEST(Noyaux, InstructionSetsRenderAlike)
{
    if (modulation::jeuDisponible() == Jeu::base) GTEST_SKIP() << "only the baseline set on this processor";
    ASSERT_NE(&modulation::noyauxPour(Jeu::base), &modulation::noyauxPour(Jeu::avx2fma));
    struct Cas
    {
        int mode;
        double echantillonnage;
        int bloc;
        bool stereo;
    };
    const Cas cas[] = {{0, 48000.0, 480, true}, {0, 44100.0, 1, true},    {0, 96000.0, 333, false},
                       {1, 48000.0, 480, true}, {1, 192000.0, 64, true},  {1, 22050.0, 7, false},
                       {2, 48000.0, 480, true}, {2, 22050.0, 1000, true}, {2, 88200.0, 37, false},
                       {3, 48000.0, 480, true}, {3, 44100.0, 4096, true}, {3, 96000.0, 1, false}};
    for (const Cas& c : cas)
    {
        modulation::Reglages r;
        r.mode = c.mode;
        r.voix = 4;
        r.rate = 7.0f;
        r.depth = 100.0f;
        r.feedback = -90.0f;
        modulation::Reglages glisse = r;
        glisse.depth = 20.0f;
        glisse.feedback = 70.0f;
        glisse.largeur = 40.0f;
        glisse.voix = 2;
        glisse.delaiChorus = 25.0f;
        glisse.delaiDoubler = 12.0f;
        glisse.detune = 50.0f;
        const int n = static_cast<int>(c.echantillonnage); // one second: half steady, half gliding
        essai::Stereo sorties[2];
        for (int k = 0; k < 2; ++k)
        {
            modulation::imposerJeu(k == 0 ? Jeu::base : Jeu::avx2fma);
            auto m = essai::nouveau(c.echantillonnage);
            sorties[k] = essai::sinus(220.0, 0.4, n, c.echantillonnage, 2630.0);
            essai::passer(*m, sorties[k], r, glisse, n / 2, c.bloc, c.stereo);
        }
        modulation::imposerJeu(modulation::jeuDisponible());
        double ecart = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const auto u = static_cast<std::size_t>(i);
            ecart = std::max({ecart, std::fabs(static_cast<double>(sorties[0].g[u]) - sorties[1].g[u]),
                              std::fabs(static_cast<double>(sorties[0].d[u]) - sorties[1].d[u])});
        }
        EXPECT_LE(ecart, 1e-9) << "mode " << c.mode << " echantillonnage " << c.echantillonnage << " bloc "
                               << c.bloc;
    }
}

// The analytic-signal filter rounds every operation as written in every set: each output, both
// chains and both sides, is the same double, on noise, a loud burst and a tail into silence.
TEST(Noyaux, AnalyticFilterIsExactInEverySet)
{
    if (modulation::jeuDisponible() == Jeu::base) GTEST_SKIP() << "only the baseline set on this processor";
    modulation::Analytique filtres[2];
    std::uint32_t etat = 12345;
    for (int i = 0; i < 90000; ++i) // the silence lasts until the slowest section reaches 1e-30
    {
        etat = etat * 1664525u + 1013904223u;
        const double bruit = static_cast<double>(etat >> 8) / 8388608.0 - 1.0;
        const double niveau = i < 8000 ? 0.5 : (i < 9000 ? 1e4 : 0.0);
        const modulation::Paire x = {niveau * bruit, -0.3 * niveau * bruit};
        modulation::Paire a[2], b[2];
        for (int k = 0; k < 2; ++k)
            filtres[k].pas(modulation::noyauxPour(k == 0 ? Jeu::base : Jeu::avx2fma), x, a[k], b[k]);
        for (int c = 0; c < 2; ++c)
        {
            ASSERT_EQ(a[0][c], a[1][c]) << "sample " << i << " side " << c;
            ASSERT_EQ(b[0][c], b[1][c]) << "sample " << i << " side " << c;
        }
    }
    EXPECT_EQ(filtres[0].memoireB[0], 0.0) << "the tail ends in exact zeros";
}

// A run of samples through the analytic-signal filter gives each sample's level as the per-sample
// kernel's outputs give it, rounded as written, and leaves the filter as those calls leave it: in
// every set, mono and stereo, over runs of every parity and longer than the kernel's own stretch.
TEST(Noyaux, AnalyticFilterRunIsSampleBySample)
{
    const int longueurs[] = {1, 2, 3, 7, 32, 5, 33, 64, 4, 100, 31};
    for (Jeu j : jeux())
        for (bool stereo : {false, true})
        {
            const Noyaux& c = modulation::noyauxPour(j);
            modulation::Analytique parBloc, unParUn;
            std::uint32_t etat = 777;
            int i = 0;
            for (int tour = 0; tour < 300; ++tour)
                for (int n : longueurs)
                {
                    std::vector<modulation::Paire> x(static_cast<std::size_t>(n));
                    std::vector<double> m(x.size());
                    for (auto& v : x)
                    {
                        etat = etat * 1664525u + 1013904223u;
                        const double bruit = static_cast<double>(etat >> 8) / 8388608.0 - 1.0;
                        // Noise, a loud burst, then a tail into silence that reaches the 1e-30 floor.
                        const double niveau = i < 3000 ? 0.5 : (i < 3500 ? 1e4 : (i < 4000 ? 1e-28 : 0.0));
                        v = modulation::Paire{niveau * bruit, stereo ? -0.3 * niveau * bruit : 0.0};
                        ++i;
                    }
                    c.analytiqueBloc(parBloc, x.data(), n, stereo, m.data());
                    for (int k = 0; k < n; ++k)
                    {
                        modulation::Paire a, b;
                        c.analytique(unParUn, x[static_cast<std::size_t>(k)], a, b);
                        const double attendu =
                            stereo ? std::sqrt((a[0] * a[0] + b[0] * b[0] + a[1] * a[1] + b[1] * b[1]) / 2.0)
                                   : std::sqrt(a[0] * a[0] + b[0] * b[0]);
                        ASSERT_EQ(m[static_cast<std::size_t>(k)], attendu)
                            << nom(j) << (stereo ? " stereo" : " mono") << " run of " << n << " sample " << k;
                    }
                    ASSERT_EQ(parBloc.parite, unParUn.parite);
                    ASSERT_EQ(parBloc.memoireB[0], unParUn.memoireB[0]);
                    ASSERT_EQ(parBloc.memoireB[1], unParUn.memoireB[1]);
                    for (int p = 0; p < 2; ++p)
                    {
                        ASSERT_EQ(parBloc.bancs[p].entree[0], unParUn.bancs[p].entree[0]);
                        ASSERT_EQ(parBloc.bancs[p].entree[1], unParUn.bancs[p].entree[1]);
                        for (int k = 0; k < 4; ++k)
                            for (int l = 0; l < 4; ++l)
                                ASSERT_EQ(parBloc.bancs[p].sorties[k][l], unParUn.bancs[p].sorties[k][l]);
                    }
                }
            EXPECT_EQ(unParUn.memoireB[0], 0.0) << "the tail ends in exact zeros";
        }
}

// Two lines read at once, each with its own rows and position, give each side exactly as a read of
// that line alone does, in every set.
TEST(Noyaux, TwoLineReadIsEachLineAlone)
{
    const modulation::TableInterpolation& table = modulation::tablePartagee();
    std::vector<double> p(64), q(64);
    std::uint32_t etat = 99;
    for (std::size_t i = 0; i < p.size(); ++i)
    {
        etat = etat * 1664525u + 1013904223u;
        p[i] = static_cast<double>(etat >> 8) / 8388608.0 - 1.0;
        q[i] = std::sin(0.37 * static_cast<double>(i)) * 1e3;
    }
    // row and position of each side: first row, last row, far apart, the same row
    const struct
    {
        int rangeeG;
        double tG;
        int rangeeD;
        double tD;
    } cas[] = {{0, 0.0, 511, 0.999}, {511, 0.5, 0, 1e-9}, {17, 0.25, 400, 0.75}, {256, 0.3, 256, 0.3}};
    for (Jeu j : jeux())
        for (const auto& c : cas)
            for (int decalage : {0, 5, 32})
            {
                const modulation::Noyaux& k = modulation::noyauxPour(j);
                const double* n0G = table.valeurs + c.rangeeG * modulation::POINTS;
                const double* eG = table.ecarts + c.rangeeG * modulation::POINTS;
                const double* n0D = table.valeurs + c.rangeeD * modulation::POINTS;
                const double* eD = table.ecarts + c.rangeeD * modulation::POINTS;
                const modulation::Paire deux = k.pointsDeuxLignes(
                    p.data() + decalage, q.data() + 32 - decalage, n0G, eG, c.tG, n0D, eD, c.tD);
                EXPECT_EQ(deux[0], k.pointsUnCanal(p.data() + decalage, n0G, eG, c.tG)) << nom(j);
                EXPECT_EQ(deux[1], k.pointsUnCanal(q.data() + 32 - decalage, n0D, eD, c.tD)) << nom(j);
            }
}

// One smoothing step in every set is the scalar two-stage rule, value for value: far from the
// target, within the 1e-7 snap of the first stage, and with the first stage already there.
TEST(Noyaux, SmoothingStepIsTheScalarRuleInEverySet)
{
    const double c = 0.0013, d = 0.0004;
    // target, first stage, current
    const double cas[][3] = {{1.0, 0.0, 0.0},        {1.0, 1.0 - 5e-8, 0.5}, {1.0, 1.0, 1.0 - 5e-8},
                             {1.0, 1.0, 1.0 - 2e-7}, {-3.0, 2.0, 7.0},       {0.0, 1e-9, -1e-9},
                             {14.2, 14.2, 14.2},     {0.5, 0.5 + 1e-7, 0.4}, {-1.0, -1.0 + 2e-7, -1.0},
                             {440.0, 200.0, 100.0},  {0.0, -1e-300, 1e-300}, {2.0, 2.0 - 1e-12, 2.0 + 1e-12}};
    constexpr int N = static_cast<int>(sizeof cas / sizeof cas[0]);
    static_assert(N % 4 == 0, "whole vectors");
    double cible[N], coefs[N], etageAttendu[N], actuelAttendu[N];
    for (int i = 0; i < N; ++i)
    {
        cible[i] = cas[i][0];
        coefs[i] = i % 3 == 0 ? d : c;
        double e = cas[i][1], a = cas[i][2];
        e += (cible[i] - e) * coefs[i];
        if (std::fabs(cible[i] - e) < 1e-7) e = cible[i];
        a += (e - a) * coefs[i];
        if (e == cible[i] && std::fabs(cible[i] - a) < 1e-7) a = cible[i];
        etageAttendu[i] = e;
        actuelAttendu[i] = a;
    }
    for (Jeu j : jeux())
    {
        double etage[N], actuel[N];
        for (int i = 0; i < N; ++i)
        {
            etage[i] = cas[i][1];
            actuel[i] = cas[i][2];
        }
        double ligne[N];
        modulation::noyauxPour(j).lisser(cible, etage, actuel, coefs, N, 1, ligne, N);
        for (int i = 0; i < N; ++i)
        {
            EXPECT_EQ(etage[i], etageAttendu[i]) << nom(j) << " case " << i;
            EXPECT_EQ(actuel[i], actuelAttendu[i]) << nom(j) << " case " << i;
            EXPECT_EQ(ligne[i], actuelAttendu[i]) << nom(j) << " case " << i;
        }
    }
}

// Reads side by side give each read the value the one-read kernel gives it, bit for bit, in every set
// and for every count of reads, including whole-row positions and the table's last row.
TEST(Noyaux, SideBySideReadsAreTheSingleReads)
{
    std::vector<double> gauche(256), droite(256), rangees(33 * 32), ecarts(32 * 32);
    std::uint32_t etat = 99;
    auto hasard = [&etat]
    {
        etat = etat * 1664525u + 1013904223u;
        return static_cast<double>(etat >> 8) / 8388608.0 - 1.0;
    };
    for (auto* v : {&gauche, &droite, &rangees, &ecarts})
        for (double& x : *v) x = hasard();
    const double positions[] = {0.0, 0.25, 0.999999, 0.5};
    for (Jeu j : jeux())
    {
        const Noyaux& k = modulation::noyauxPour(j);
        for (int n = 0; n <= 4; ++n)
        {
            modulation::Lecture l[4];
            for (int v = 0; v < 4; ++v)
                l[v] = {gauche.data() + 37 * v + 3, droite.data() + 41 * v + 1,
                        rangees.data() + 32 * (8 * v + 1), ecarts.data() + 32 * (8 * v), positions[v]};
            modulation::Paire sorties[4] = {{-7.0, -7.0}, {-7.0, -7.0}, {-7.0, -7.0}, {-7.0, -7.0}};
            k.lecturesDeuxCanaux(l, n, sorties);
            for (int v = 0; v < 4; ++v)
            {
                const modulation::Paire seul =
                    v < n ? k.pointsDeuxCanaux(l[v].p, l[v].q, l[v].n0, l[v].e, l[v].t)
                          : modulation::Paire{-7.0, -7.0};
                EXPECT_EQ(sorties[v][0], seul[0]) << nom(j) << " n " << n << " read " << v;
                EXPECT_EQ(sorties[v][1], seul[1]) << nom(j) << " n " << n << " read " << v;
            }
        }
    }
}

// One-line reads side by side give each read the value the one-line kernel gives it, bit for bit, in
// every set, for counts of reads through whole groups of four and every remainder, at whole-row
// positions and the table's last row; nothing past the count is written.
TEST(Noyaux, SideBySideOneLineReadsAreTheSingleReads)
{
    std::vector<double> ligne(512), rangees(33 * 32), ecarts(32 * 32);
    std::uint32_t etat = 4242;
    auto hasard = [&etat]
    {
        etat = etat * 1664525u + 1013904223u;
        return static_cast<double>(etat >> 8) / 8388608.0 - 1.0;
    };
    for (auto* v : {&ligne, &rangees, &ecarts})
        for (double& x : *v) x = hasard();
    for (std::size_t i = 0; i < ligne.size(); i += 5) ligne[i] *= 1e5; // loud taps among quiet ones
    const double positions[] = {0.0, 0.25, 0.999999, 0.5, 1e-9, 0.75};
    constexpr int MAX = 11;
    for (Jeu j : jeux())
    {
        const Noyaux& k = modulation::noyauxPour(j);
        for (int n = 0; n <= MAX; ++n)
        {
            modulation::Lecture l[MAX];
            for (int v = 0; v < MAX; ++v)
                l[v] = {ligne.data() + 37 * v + 3, nullptr, rangees.data() + 32 * ((11 * v + 1) % 33),
                        ecarts.data() + 32 * ((7 * v) % 32), positions[v % 6]};
            double sorties[MAX + 1];
            std::fill(std::begin(sorties), std::end(sorties), -7.0);
            k.lecturesUnCanal(l, n, sorties);
            for (int v = 0; v <= MAX; ++v)
            {
                const double seul = v < n ? k.pointsUnCanal(l[v].p, l[v].n0, l[v].e, l[v].t) : -7.0;
                EXPECT_EQ(sorties[v], seul) << nom(j) << " n " << n << " read " << v;
            }
        }
    }
}

// A stretch of steps in every set is the scalar rule stepped again and again: every step's current
// values in their rows, the stages left after the last step, and the count of steps that left some
// value off its target, for values that arrive before, during or after the stretch, or are there
// from the start.
TEST(Noyaux, SmoothingStretchIsTheScalarRuleStepByStep)
{
    // target, first stage, current, coefficient
    const double cas[][4] = {{1.0, 1.0, 1.0 - 5e-8, 0.3},   {1.0, 1.0 - 1e-6, 1.0, 0.5},
                             {14.2, 14.2, 14.2, 0.0013},    {-3.0, 2.0, 7.0, 0.0013},
                             {0.0, 1e-9, -1e-9, 0.9},       {0.25, 0.2, 0.1, 1.0},
                             {440.0, 200.0, 100.0, 0.0004}, {2.0, 2.0 - 1e-12, 2.0 + 1e-12, 0.2},
                             {0.0, 0.0, 0.0, 0.6},          {-1.0, -1.0 + 2e-7, -1.0, 0.4},
                             {5.0, 4.0, 3.0, 0.45},         {0.0, -0.0, 0.0, 0.3},
                             {14.2, 14.2, 14.2, 0.0013},    {0.0, -0.0, -0.0, 0.3},
                             {-7.5, -7.5, -7.5, 0.01},      {1.0, 1.0, 1.0, 1.0}};
    constexpr int N = static_cast<int>(sizeof cas / sizeof cas[0]);
    static_assert(N % 4 == 0, "whole vectors");
    constexpr int ETAPES = 40;
    // Each group of four values alone, then all of them: the count is the largest of their groups'.
    struct Groupe
    {
        int debut, n;
    };
    const Groupe groupes[] = {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {0, N}};
    for (Jeu j : jeux())
        for (const Groupe& gr : groupes)
        {
            double cible[N], coefs[N], etage[N], actuel[N], e[N], a[N];
            double attendues[ETAPES][N] = {}, lignes[ETAPES][N] = {};
            int attendu = 0;
            for (int i = 0; i < N; ++i)
            {
                cible[i] = cas[i][0];
                etage[i] = e[i] = cas[i][1];
                actuel[i] = a[i] = cas[i][2];
                coefs[i] = cas[i][3];
            }
            for (int r = 0; r < ETAPES; ++r)
                for (int i = gr.debut; i < gr.debut + gr.n; ++i)
                {
                    e[i] += (cible[i] - e[i]) * coefs[i];
                    if (std::fabs(cible[i] - e[i]) < 1e-7) e[i] = cible[i];
                    a[i] += (e[i] - a[i]) * coefs[i];
                    if (e[i] == cible[i] && std::fabs(cible[i] - a[i]) < 1e-7) a[i] = cible[i];
                    attendues[r][i] = a[i];
                    if (e[i] != cible[i] || a[i] != cible[i]) attendu = std::max(attendu, r + 1);
                }
            const int bougent =
                modulation::noyauxPour(j).lisser(cible + gr.debut, etage + gr.debut, actuel + gr.debut,
                                                 coefs + gr.debut, gr.n, ETAPES, &lignes[0][gr.debut], N);
            EXPECT_EQ(bougent, attendu) << nom(j) << " from " << gr.debut;
            for (int i = gr.debut; i < gr.debut + gr.n; ++i)
            {
                EXPECT_EQ(etage[i], e[i]) << nom(j) << " case " << i;
                EXPECT_EQ(actuel[i], a[i]) << nom(j) << " case " << i;
                // Bit for bit: a zero's sign included.
                for (int r = 0; r < ETAPES; ++r)
                    ASSERT_EQ(std::memcmp(&lignes[r][i], &attendues[r][i], sizeof(double)), 0)
                        << nom(j) << " case " << i << " step " << r << ": " << lignes[r][i];
            }
        }
}

// The Chorus voices' centres and swings in every set are the scalar rule's, bit for bit, for every
// count of samples: depths from none to full, delays from below the shortest one allowed to long,
// and glides of both, where a product fused into the next addition would round differently.
TEST(Noyaux, ChorusVoicesAreTheScalarRule)
{
    constexpr int N = 40;
    double profondeurs[N] = {0.0, 0.50000000694155167, 1.0, 0.37, 0.001, 0.999, 0.25, 0.8};
    double delais[N] = {720.0, 480.0000312337296, 5.0, 1234.5, 96.1, 48.0, 16.0, 20.0};
    std::uint32_t etat = 7;
    for (int s = 8; s < N; ++s)
    {
        etat = etat * 1664525u + 1013904223u;
        profondeurs[s] = static_cast<double>(etat >> 8) / 16777216.0;
        etat = etat * 1664525u + 1013904223u;
        delais[s] = 10.0 + static_cast<double>(etat >> 8) / 16777216.0 * 1500.0;
    }
    for (const double fs : {44100.0, 48000.0, 96000.0})
    {
        double centres[N][4], amplitudes[N][4];
        for (int s = 0; s < N; ++s)
        {
            const double e = profondeurs[s] * modulation::BATTEMENT_CHORUS_MS * fs / 1000.0;
            const double e2 = e * e, e4 = e2 * e2, e8 = e4 * e4;
            for (int i = 0; i < 4; ++i)
            {
                const double c = delais[s] * (1.0 + modulation::ECARTS_CHORUS[static_cast<std::size_t>(i)]);
                const double h = modulation::MARGE_CHORUS * std::max(c - modulation::DELAI_MIN, 0.0);
                const double h2 = h * h, h4 = h2 * h2, h8 = h4 * h4;
                centres[s][i] = c;
                amplitudes[s][i] =
                    (e > 0.0 && h > 0.0) ? e * h / std::sqrt(std::sqrt(std::sqrt(e8 + h8))) : 0.0;
            }
        }
        for (Jeu j : jeux())
            for (int n = 1; n <= N; ++n)
            {
                double c[N][4] = {}, a[N][4] = {};
                modulation::noyauxPour(j).voixChorus(profondeurs, delais, n, fs, c, a);
                for (int s = 0; s < n; ++s)
                    for (int i = 0; i < 4; ++i)
                    {
                        EXPECT_EQ(c[s][i], centres[s][i]) << nom(j) << " n " << n << " sample " << s;
                        EXPECT_EQ(a[s][i], amplitudes[s][i]) << nom(j) << " n " << n << " sample " << s;
                    }
            }
    }
}

// The voices' places in every set: each row's shares and pans from its positions and width, the pans
// the sine-and-cosine kernel's, widths past the clamp included; a silent voice keeps the row before.
TEST(Noyaux, VoicePlacesAreTheScalarRule)
{
    constexpr int N = 9, ECART = 6, ECART_PLACES = 20;
    const double largeurs[N] = {1.0, 0.7, 0.0, 1.3, 0.2501, 2.0, 0.999, 0.5, 1.0};
    double lignes[N * ECART] = {};
    for (int r = 0; r < N; ++r)
    {
        const double positions[4] = {-1.0, 1.0, -1.0 / 3.0 + 0.01 * r, 1.0 / 3.0};
        std::copy(positions, positions + 4, lignes + r * ECART);
        lignes[r * ECART + 4] = largeurs[r];
    }
    const double avant[16] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6};
    const bool sonnentCas[][4] = {
        {true, true, true, true}, {true, false, true, false}, {false, false, false, true}};
    for (Jeu j : jeux())
        for (const auto& sonnent : sonnentCas)
        {
            const Noyaux& k = modulation::noyauxPour(j);
            double places[N * ECART_PLACES];
            std::fill(std::begin(places), std::end(places), -9.0);
            k.placesVoix(lignes, lignes + 4, ECART, N, sonnent, avant, places, ECART_PLACES);
            for (int r = 0; r < N; ++r)
                for (int i = 0; i < 4; ++i)
                {
                    const double* ligne = places + r * ECART_PLACES;
                    if (!sonnent[i])
                    {
                        for (int q = 0; q < 4; ++q) EXPECT_EQ(ligne[4 * q + i], avant[4 * q + i]) << nom(j);
                        continue;
                    }
                    const double u = std::clamp(lignes[r * ECART + i] * largeurs[r], -1.0, 1.0);
                    const double angle = 3.141592653589793 / 4.0 * (1.0 + u);
                    double s, c;
                    k.sinusCosinus(&angle, &s, &c, 1);
                    EXPECT_EQ(ligne[i], (1.0 - u) / 2.0) << nom(j) << " row " << r << " voice " << i;
                    EXPECT_EQ(ligne[4 + i], (1.0 + u) / 2.0) << nom(j) << " row " << r << " voice " << i;
                    EXPECT_EQ(ligne[8 + i], c) << nom(j) << " row " << r << " voice " << i;
                    EXPECT_EQ(ligne[12 + i], s) << nom(j) << " row " << r << " voice " << i;
                }
            EXPECT_EQ(places[16], -9.0) << "past a row's pans, nothing is written";
        }
}

// The cut coefficients in every set are the set's own exp2 and tangent and the scalar filter rule, for
// every count, read one after another or one per row: cuts below 1 Hz (held at 1 Hz), in the audio
// range and up to 0.45 of the rate.
TEST(Noyaux, CutCoefficientsAreTheScalarRule)
{
    const double fs = 48000.0;
    const double exposants[] = {-2.0, 0.0, 4.321928, 7.0, 9.9, 10.5, 12.3, 13.0001, 13.7, 14.0, 14.4};
    constexpr int N = static_cast<int>(sizeof exposants / sizeof exposants[0]);
    constexpr int ECART_LIGNES = 3;
    double lignes[N * ECART_LIGNES];
    for (int i = 0; i < N * ECART_LIGNES; ++i)
        lignes[i] = i % ECART_LIGNES == 0 ? exposants[i / ECART_LIGNES] : -99.0;
    for (Jeu j : jeux())
    {
        const Noyaux& noyau = modulation::noyauxPour(j);
        for (int ecart : {1, ECART_LIGNES})
            for (int n = 1; n <= N; ++n)
            {
                double f[N];
                modulation::Svf filtres[N + 1];
                filtres[n].g = -7.0;
                filtres[0].passeTout = true;
                noyau.coupes(ecart == 1 ? exposants : lignes, ecart, n, fs, f, filtres);
                for (int i = 0; i < n; ++i)
                {
                    double fAttendue, gAttendue;
                    noyau.exp2(exposants + i, &fAttendue, 1);
                    const double angle = 3.141592653589793 * std::max(fAttendue, 1.0) / fs;
                    noyau.tangente(&angle, &gAttendue, 1);
                    const modulation::Svf c = modulation::coefsSvf(gAttendue);
                    const modulation::Svf& lu = filtres[i];
                    const auto ou = [&]
                    {
                        return nom(j) + " every " + std::to_string(ecart) + " n " + std::to_string(n) +
                               " cut " + std::to_string(i);
                    };
                    EXPECT_EQ(f[i], fAttendue) << ou();
                    EXPECT_EQ(lu.g, c.g) << ou();
                    EXPECT_EQ(lu.k, c.k) << ou();
                    EXPECT_EQ(lu.a1, c.a1) << ou();
                    EXPECT_EQ(lu.a2, c.a2) << ou();
                    EXPECT_EQ(lu.a3, c.a3) << ou();
                    EXPECT_FALSE(lu.passeTout) << ou();
                }
                EXPECT_EQ(filtres[n].g, -7.0) << nom(j) << ": past the n-th filter, nothing is written";
            }
    }
}

// The drift kernel gives every take's delay, bit for bit, as the scalar rule with `cosinus` gives it,
// in every set: segments that run out at the first, a middle or the last sample, a take that does not
// drift, all takes sounding or a silent one whose old delays stay, delays held at either bound.
TEST(Noyaux, TakeDelaysAreTheScalarRule)
{
    const double plancher = 17.0, plafond = 4000.0;
    struct Cas
    {
        double avancees[4], pas[4];
        int n;
        int muette; // the silent take, or -1
    };
    const Cas cas[] = {{{0.0, 0.25, 0.5, 0.75}, {1e-5, 3e-5, 0.0, 7e-6}, 32, 2},
                       {{0.99999, 0.1, 0.999999, 0.3}, {1e-5, 0.011, 1e-7, 0.0}, 32, -1},
                       {{0.9, 0.95, 0.6, 0.01}, {0.01, 0.001, 0.02, 0.05}, 100, -1},
                       {{0.9, 0.95, 0.6, 0.01}, {0.01, 0.001, 0.02, 0.05}, 100, 3},
                       {{1.0 - 1e-16, 0.5, 0.2, 0.7}, {1e-16, 1e-9, 0.1, 0.3}, 7, 0},
                       {{0.123456789, 0.7, 0.31, 0.999}, {2.5e-4, 2.5e-4, 2.5e-4, 2.5e-4}, 1, -1}};
    for (Jeu j : jeux())
        for (const Cas& c : cas)
        {
            modulation::Prises p;
            for (int i = 0; i < 4; ++i)
            {
                p.avancees[i] = c.avancees[i];
                p.pas[i] = c.pas[i];
                // Take 3 swings past both bounds.
                p.departs[i] = i == 3 ? -0.3 : 0.37 * i - 0.6;
                p.ecarts[i] = i == 3 ? 0.8 : (i % 2 ? 1.1 : -0.83);
                p.parts[i] = i == 3 ? 100.0 : 900.0 * (i + 1) + 0.1;
                p.amplitudes[i] = i == 3 ? 9000.0 : 500.0 * (i + 1) + 0.3;
                p.sonnent[i] = i == c.muette ? 0 : -1;
            }
            const Noyaux& k = modulation::noyauxPour(j);
            double a[4];
            std::memcpy(a, p.avancees, sizeof a);
            double delais[100][4], attendus[100][4];
            for (int r = 0; r < c.n; ++r)
                for (int i = 0; i < 4; ++i) delais[r][i] = attendus[r][i] = -1.0 - r;
            int fait = 0;
            while (fait < c.n)
            {
                const int m = k.delaisPrises(p, plancher, plafond, c.n - fait, delais + fait);
                int attendu = 0;
                bool fin = false;
                while (fait + attendu < c.n && !fin)
                {
                    for (int i = 0; i < 4; ++i)
                    {
                        const double angle = pi * a[i];
                        double cosinus;
                        k.cosinus(&angle, &cosinus, 1);
                        double d = p.parts[i] +
                                   p.amplitudes[i] * (p.departs[i] + p.ecarts[i] * (0.5 - 0.5 * cosinus));
                        d = d < plancher ? plancher : std::min(d, plafond);
                        if (p.sonnent[i] != 0) attendus[fait + attendu][i] = d;
                        a[i] += p.pas[i];
                        fin = fin || !(a[i] < 1.0);
                    }
                    ++attendu;
                }
                ASSERT_EQ(m, attendu) << nom(j) << " from sample " << fait;
                ASSERT_EQ(std::memcmp(a, p.avancees, sizeof a), 0) << nom(j) << " from sample " << fait;
                fait += m;
                // A segment that ran out starts again, as the engine starts the next one.
                for (int i = 0; i < 4; ++i)
                    if (!(a[i] < 1.0)) a[i] = p.avancees[i] = a[i] - 1.0;
            }
            ASSERT_EQ(std::memcmp(delais, attendus, sizeof(double) * 4 * static_cast<std::size_t>(c.n)), 0)
                << nom(j);
        }
}
