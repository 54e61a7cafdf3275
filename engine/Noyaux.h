#pragma once

#include "engine/Filtre.h"
#include "engine/Paire.h"

#include <cstdint>

namespace modulation
{

class Analytique;

// One interpolated read for the point kernels: the taps from p (and q), rows n0 and slopes e, at t.
struct Lecture
{
    const double* p;
    const double* q;
    const double* n0;
    const double* e;
    double t;
};

// The four Doubler takes as the drift kernel follows them, lane i for take i.
struct Prises
{
    double avancees[4]; // how far along its segment, from 0 to 1
    double pas[4];      // advance per sample; 0 for a take that does not drift
    double departs[4];
    double ecarts[4]; // arrival minus departure
    double parts[4];  // the take's share of the doubler delay, samples
    double amplitudes[4];
    std::int64_t sonnent[4]; // all ones for a sounding take: only those delays are written
};

// The engine's hot kernels, compiled once per instruction set; an engine takes one set in `preparer`
// and keeps it. Each kernel gives every element the same value whatever n and its position, so a
// stretch worked out ahead and the same samples worked out one by one agree exactly.
struct Noyaux
{
    // y[i] = sin(x[i]) or cos(x[i]) for 0 <= x < 16 (the LFO's angles), within a few ulp of libm.
    void (*sinus)(const double* x, double* y, int n);
    void (*cosinus)(const double* x, double* y, int n);
    // Both at once, each the same value as sinus and cosinus give.
    void (*sinusCosinus)(const double* x, double* s, double* c, int n);
    // y[i] = asin(x[i]) for |x| <= 0.97, exp2(x[i]) for |x| <= 60, tan(x[i]) for 0 <= x <= 1.5.
    void (*arcsinus)(const double* x, double* y, int n);
    void (*exp2)(const double* x, double* y, int n);
    void (*tangente)(const double* x, double* y, int n);

    // 32 taps at rows n0 (+ t times the row slopes e) over the samples from p (and q) on: the
    // products are summed per tap index modulo 4, then as ((s0 + s1) + (s2 + s3)).
    double (*pointsUnCanal)(const double* p, const double* n0, const double* e, double t);
    Paire (*pointsDeuxCanaux)(const double* p, const double* q, const double* n0, const double* e, double t);
    // pointsDeuxCanaux for n reads, four at a time side by side so that their chains of additions
    // overlap; each read's value is the one pointsDeuxCanaux gives.
    void (*lecturesDeuxCanaux)(const Lecture* lectures, int n, Paire* sorties);
    // Two lines each with its own rows and position: each side as pointsUnCanal gives it.
    Paire (*pointsDeuxLignes)(const double* p, const double* q, const double* n0p, const double* ep,
                              double tp, const double* n0q, const double* eq, double tq);

    // Up to n samples of the takes' delays: sample k's is parts + amplitudes * (departs + ecarts *
    // (0.5 - 0.5 cos(pi avancees))), held within [plancher, plafond] (plancher <= plafond), into delais[k];
    // then avancees += pas. Rounded as written, the cosine as `cosinus` gives it. Stops after the first
    // sample that takes some advance to 1 or past (a segment has run out): returns how many samples were
    // done.
    int (*delaisPrises)(Prises& prises, double plancher, double plafond, int n, double (*delais)[4]);

    // One sample of the analytic-signal filter (Analytique::pas): the same operations, rounded as
    // written, in every set.
    void (*analytique)(Analytique& filtre, Paire x, Paire& a, Paire& b);
    // n samples of it at once, the same values as n calls; m[i] is the level of sample i's a and b,
    // sqrt(aG^2 + bG^2) in mono and sqrt((aG^2 + bG^2 + aD^2 + bD^2) / 2) in stereo, summed in that
    // order and rounded as written.
    void (*analytiqueBloc)(Analytique& filtre, const Paire* x, int n, bool stereo, double* m);

    // `pas` steps of the two-stage smoothing for n values (a multiple of 4), each with its coefficient:
    // etage += (cible - etage) * c, snapping to cible within 1e-7; then actuel += (etage - actuel) * c,
    // snapping to cible within 1e-7 once etage is there. Rounded as written in every set. After step
    // r the current values are written to lignes + r * ecart. Returns how many steps left some value,
    // either stage, off its target (a value at its target stays there, so these are the first ones).
    int (*lisser)(const double* cible, double* etage, double* actuel, const double* coefs, int n, int pas,
                  double* lignes, int ecart);

    // Each Chorus voice's centre delay and swing amplitude (in samples) for n samples of depth and
    // delay. The swing is a smooth minimum of the depth's swing e and the headroom h above the shortest
    // delay, e h / (e^8 + h^8)^(1/8), the powers taken by squaring and square roots (0 where e or h is).
    void (*voixChorus)(const double* profondeurs, const double* delais, int n, double echantillonnage,
                       double (*centres)[4], double (*amplitudes)[4]);
    // The four voices' read shares and pans for n samples of positions (four from positions + r * ecart)
    // and width (largeurs[r * ecart]), as Moteur places them: at places + r * ecartPlaces, the left and
    // right shares then the left and right pans, four each. A silent voice keeps the row before's, the
    // first row's from `avant` (laid out alike).
    void (*placesVoix)(const double* positions, const double* largeurs, int ecart, int n, const bool* sonnent,
                       const double* avant, double* places, int ecartPlaces);
    // The cut filters' coefficients for n exponents x[i * ecartX] (log2 of the cut) in their usual
    // range: f[i] = exp2(x), and filtres[i] the filter of g = tangente(pi max(f, 1) / echantillonnage),
    // a1 = 1 / (1 + g (g + k)), a2 = g a1, a3 = g a2, rounded as written.
    void (*coupes)(const double* x, int ecartX, int n, double echantillonnage, double* f, Svf* filtres);
    // pointsUnCanal for n reads (q unused), four at a time side by side so that their chains of
    // additions overlap; each read's value is the one pointsUnCanal gives.
    void (*lecturesUnCanal)(const Lecture* lectures, int n, double* sorties);
};

// In order of width: a set stands in for any wider one the processor lacks.
enum class Jeu
{
    base,    // the build's baseline (SSE2 on x86-64)
    avx2fma, // AVX2 with FMA, when the processor has them
    avx512   // the same with the Chorus swings two samples per register, when it has AVX-512
};

// The widest set this processor runs (decided once per process).
Jeu jeuDisponible();

// Engines prepared from now on use `jeu` (the widest available when not supported); for tests and
// benchmarks that compare the sets. Without a call, the widest available.
void imposerJeu(Jeu jeu);
Jeu jeuImpose();

const Noyaux& noyauxPour(Jeu jeu);

} // namespace modulation
