#include "tests/engine/Outils.h"

#include "engine/Lfo.h"
#include "engine/Tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace essai;
using modulation::Moteur;
using modulation::Reglages;
using modulation::Transport;

namespace
{
constexpr double ECHANTILLONNAGE = 48000.0;

Reglages synchro(int note)
{
    Reglages r;
    r.sync = true;
    r.note = note;
    r.tempo = 120.0;
    return r;
}

Transport enLecture(double ppq, double mesure = 4.0)
{
    Transport t;
    t.positionValide = true;
    t.enLecture = true;
    t.ppq = ppq;
    t.tempsParMesure = mesure;
    return t;
}

// Distance between two positions on the two-cycle circle.
double ecartCycle(double a, double b)
{
    double e = std::fmod(a - b, 2.0);
    if (e > 1.0) e -= 2.0;
    if (e < -1.0) e += 2.0;
    return std::fabs(e);
}

// The same modulo one cycle (a realignment corrects the cycle position, not the even/odd count).
double ecartPhase(double a, double b)
{
    double e = std::fmod(a - b, 1.0);
    if (e > 0.5) e -= 1.0;
    if (e < -0.5) e += 1.0;
    return std::fabs(e);
}

double appeler(Moteur& m, const Reglages& r, const Transport* t, int n, float* g, float* d)
{
    float* canaux[2] = {g, d};
    m.traiter(canaux, 2, n, r, t);
    return m.lfo().phaseDoublePubliee.load();
}
} // namespace

TEST(Lfo, SyncedFrequencyInTheEngine)
{
    // "1 bar" in 6/8: three quarter notes per cycle, taken from the host's bar length.
    auto m = nouveau();
    std::vector<float> g(64), d(64);
    Transport t = enLecture(0.0, 3.0);
    t.enLecture = false;
    appeler(*m, synchro(8), &t, 64, g.data(), d.data());
    EXPECT_NEAR(m->lfo().vitessePubliee.load(), 2.0 / 3.0, 1e-12);

    auto n = nouveau();
    Reglages r = synchro(0);
    r.tempo = 999.0;
    appeler(*n, r, nullptr, 64, g.data(), d.data());
    EXPECT_DOUBLE_EQ(n->lfo().vitessePubliee.load(), 40.0);
}

TEST(Lfo, FirstCallJumpsToTheHostPhase)
{
    struct Cas
    {
        int note;
        double ppq, phaseDouble;
    };
    // Quarter-note cycles: 10.25 is a quarter into an even cycle, 11.25 into an odd one.
    for (const Cas& c : {Cas{5, 10.25, 0.25}, Cas{5, 11.25, 1.25}, Cas{8, 6.0, 1.5}, Cas{6, 3.0, 0.0}})
    {
        auto m = nouveau();
        float g = 0, d = 0;
        const Transport t = enLecture(c.ppq);
        const double p = appeler(*m, synchro(c.note), &t, 1, &g, &d);
        const double f = modulation::vitesseTempo(120.0, c.note, 4.0);
        EXPECT_NEAR(p, c.phaseDouble + f / ECHANTILLONNAGE, 1e-12) << c.note << " @ " << c.ppq;
    }
}

TEST(Lfo, CyclesLockToTheBeatsDuringPlayback)
{
    // The host plays at 120 BPM; after an arbitrary start the cycle must stay on the beat.
    for (int note : {5, 2, 8, 6})
    {
        auto m = nouveau();
        std::vector<float> g(480), d(480);
        const double noiresParEchantillon = 2.0 / ECHANTILLONNAGE;
        const double cycle = modulation::longueurCycle(note, 4.0);
        double ppq = 7.3;
        double pire = 0.0;
        for (int k = 0; k < 400; ++k)
        {
            const Transport t = enLecture(ppq);
            const double p = appeler(*m, synchro(note), &t, 480, g.data(), d.data());
            ppq += 480 * noiresParEchantillon;
            const double attendu = std::fmod(ppq / cycle, 2.0);
            pire = std::max(pire, ecartCycle(p, attendu));
        }
        EXPECT_LT(pire, 1e-6) << "note " << note;
    }
}

TEST(Lfo, LoopJumpCatchesUpIn150msWithoutAClick)
{
    auto m = nouveau();
    Reglages r = synchro(5);
    r.mode = 0;
    r.depth = 100.0f;
    r.mix = 100.0f;
    Stereo s = sinus(440.0, 0.5, 96000, ECHANTILLONNAGE);
    double ppq = 0.0;
    double phaseApresSaut = 0.0, attenduApresSaut = 0.0;
    for (int debut = 0, k = 0; debut < s.taille(); debut += 480, ++k)
    {
        if (k == 100) ppq -= 1.37; // the host loops back
        const Transport t = enLecture(ppq);
        const double p = appeler(*m, r, &t, 480, s.g.data() + debut, s.d.data() + debut);
        ppq += 480 * 2.0 / ECHANTILLONNAGE;
        if (k == 100 + 7) // 80 ms into the ramp: on its way, not there yet
        {
            phaseApresSaut = p;
            attenduApresSaut = std::fmod(ppq, 2.0);
        }
        if (k == 100 + 16) // 170 ms: realigned
        {
            EXPECT_LT(ecartPhase(p, ppq), 1e-6);
        }
    }
    EXPECT_GT(ecartPhase(phaseApresSaut, attenduApresSaut), 0.05);
    const double reference = pasMax(s.g, 24000, 48000);
    EXPECT_LT(pasMax(s.g, 48000, 60000), 1.3 * reference);
}

TEST(Lfo, StopThenPlay)
{
    // Host stopped: free run at the tempo frequency. Play: a realignment, not a jump.
    auto m = nouveau();
    std::vector<float> g(480), d(480);
    Transport t = enLecture(0.0);
    t.enLecture = false;
    double p0 = appeler(*m, synchro(5), &t, 480, g.data(), d.data());
    const double p1 = appeler(*m, synchro(5), &t, 480, g.data(), d.data());
    EXPECT_NEAR(p1 - p0, 480 * 2.0 / ECHANTILLONNAGE, 1e-12);

    t = enLecture(0.6);
    const double p2 = appeler(*m, synchro(5), &t, 480, g.data(), d.data());
    EXPECT_LT(ecartCycle(p2, p1), 0.03); // moving towards the host, not jumping
    double ppq = 0.6 + 480 * 2.0 / ECHANTILLONNAGE;
    double p = p2;
    for (int k = 0; k < 20; ++k)
    {
        t = enLecture(ppq);
        p = appeler(*m, synchro(5), &t, 480, g.data(), d.data());
        ppq += 480 * 2.0 / ECHANTILLONNAGE;
    }
    EXPECT_LT(ecartPhase(p, ppq), 1e-6);
}

TEST(Lfo, ChangingRateOrNoteDoesNotResetThePhase)
{
    auto m = nouveau();
    float g = 0, d = 0;
    Reglages r;
    r.rate = 0.8f;
    double precedent = appeler(*m, r, nullptr, 1, &g, &d);
    double plusGrandPas = 0.0;
    for (int i = 0; i < 20000; ++i)
    {
        if (i == 5000) r.rate = 10.0f;
        if (i == 10000)
        {
            r.sync = true;
            r.note = 0;
        }
        if (i == 15000) r.note = 10;
        const double p = appeler(*m, r, nullptr, 1, &g, &d);
        plusGrandPas = std::max(plusGrandPas, ecartCycle(p, precedent));
        precedent = p;
    }
    // Never more than one sample's advance at the fastest of these rates (8 Hz for 1/16 at 120).
    EXPECT_LE(plusGrandPas, 10.0 / ECHANTILLONNAGE + 1e-12);
    EXPECT_GT(plusGrandPas, 0.0);
}

// The LFO alone. A jump of the host's position is taken up along a raised cosine of 150 ms: the
// extra step of each sample grows from zero to its largest at the middle and back, and the whole
// of the jump is made up exactly when the ramp ends.
TEST(Lfo, RealignmentIsARaisedCosineOver150ms)
{
    modulation::Lfo lfo;
    lfo.preparer(ECHANTILLONNAGE);
    const Reglages r = synchro(5); // quarter-note cycles
    const double vitesse = modulation::vitesseTempo(120.0, 5, 4.0);
    const double pasLibre = vitesse / ECHANTILLONNAGE;
    Transport t = enLecture(0.0);
    lfo.verrouiller(r, &t, 32, 4.0, true);
    std::vector<double> phases(7232);
    lfo.avancer(phases.data(), 32, vitesse, nullptr, 0, 0);
    // The host now stands 0.2 cycle ahead of the LFO.
    t = enLecture(32 * 2.0 / ECHANTILLONNAGE + 0.2);
    lfo.verrouiller(r, &t, 32, 4.0, false);
    for (int debut = 0; debut < 7232; debut += 32)
        lfo.avancer(phases.data() + debut, 32, vitesse, nullptr, 0, 0);

    const int duree = 7200; // 150 ms
    double pire = 0.0;
    int auPlusFort = 0;
    for (int k = 1; k < 7232; ++k)
    {
        const auto u = static_cast<std::size_t>(k);
        double surplus = phases[u] - phases[u - 1] - pasLibre;
        surplus -= std::floor(surplus + 0.5);
        if (k > duree)
        {
            EXPECT_NEAR(surplus, 0.0, 1e-12) << "sample " << k;
        }
        EXPECT_GE(surplus, -1e-12) << "sample " << k;
        if (surplus > pire)
        {
            pire = surplus;
            auPlusFort = k;
        }
    }
    EXPECT_NEAR(pire, 0.2 * pi / 2.0 / duree, 1e-9);
    EXPECT_NEAR(auPlusFort, duree / 2, 2);
    EXPECT_LT(ecartPhase(phases.back(), 32 * pasLibre + 0.2 + 7231 * pasLibre), 1e-9);
}

// Gliding samples each step at their own speed, read from their rows; the rest at the current one.
TEST(Lfo, GlidingSamplesStepAtTheirOwnSpeed)
{
    modulation::Lfo lfo;
    lfo.preparer(ECHANTILLONNAGE);
    double lignes[32][3] = {};
    for (int i = 0; i < 32; ++i) lignes[i][1] = 1.0 + 0.25 * i; // Hz, every third value
    double phases[33];
    lfo.avancer(phases, 32, 0.5, &lignes[0][1], 3, 11);
    lfo.avancer(phases + 32, 1, 0.5, &lignes[0][1], 3, 0);
    for (int i = 0; i < 32; ++i)
    {
        const double attendu = (i < 11 ? lignes[i][1] : 0.5) / ECHANTILLONNAGE;
        EXPECT_NEAR(phases[i + 1] - phases[i], attendu, 1e-15) << "sample " << i;
    }
}
