#pragma once

#include "engine/Paire.h"

namespace modulation
{

// Coefficients of a two-pole state-variable filter in trapezoidal form.
struct Svf
{
    double g = 0.0;
    double k = 1.4142135623730951;
    double a1 = 0.0;
    double a2 = 0.0;
    double a3 = 1.0;
    bool passeTout = false; // g infinite: the filter is off
};

// Butterworth (k = sqrt 2) coefficients for g = tan(pi f / echantillonnage); an infinite g passes the signal
// unchanged.
Svf coefsSvf(double g);

struct EtatSvf
{
    Paire ic1 = {};
    Paire ic2 = {};
};

// One sample of both sides; returns the band-pass and low-pass outputs (high-pass = x - k bp - lp).
// Inline: it runs twice per side and sample on the Chorus and Doubler path.
inline void pasSvf(const Svf& c, EtatSvf& e, Paire x, Paire& bp, Paire& lp)
{
    const Paire d = x - e.ic2;
    bp = c.a1 * e.ic1 + c.a2 * d;
    // Off position: ic2 + (x - ic2) is not always x in floating point, so pass x itself.
    lp = c.passeTout ? x : e.ic2 + c.a2 * e.ic1 + c.a3 * d;
    e.ic1 = effacerInfimes(2.0 * bp - e.ic1, 1e-30);
    e.ic2 = effacerInfimes(2.0 * lp - e.ic2, 1e-30);
}

} // namespace modulation
