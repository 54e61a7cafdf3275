#pragma once

#include "engine/Paire.h"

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

    // pointsUnCanal for n reads (q unused), four at a time side by side so that their chains of
    // additions overlap; each read's value is the one pointsUnCanal gives.
    void (*lecturesUnCanal)(const Lecture* lectures, int n, double* sorties);
};

enum class Jeu
{
    base,   // the build's baseline (SSE2 on x86-64)
    avx2fma // AVX2 with FMA, when the processor has them
};

// The widest set this processor runs (decided once per process).
Jeu jeuDisponible();

// Engines prepared from now on use `jeu` (the widest available when not supported); for tests and
// benchmarks that compare the sets. Without a call, the widest available.
void imposerJeu(Jeu jeu);
Jeu jeuImpose();

const Noyaux& noyauxPour(Jeu jeu);

} // namespace modulation
