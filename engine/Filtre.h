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
};

// Butterworth (k = sqrt 2) coefficients for g = tan(pi f / fs); an infinite g passes the signal unchanged.
Svf coefsSvf(double g);

struct EtatSvf
{
    Paire ic1 = {};
    Paire ic2 = {};
};

// One sample of both sides; returns the band-pass and low-pass outputs (high-pass = x - k bp - lp).
void pasSvf(const Svf& c, EtatSvf& e, Paire x, Paire& bp, Paire& lp);

} // namespace modulation
