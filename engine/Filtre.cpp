#include "engine/Filtre.h"

#include <cmath>

namespace modulation
{

Svf coefsSvf(double g)
{
    Svf c;
    c.g = g;
    if (std::isinf(g))
    {
        c.a1 = 0.0;
        c.a2 = 0.0;
        c.a3 = 1.0;
        return c;
    }
    c.a1 = 1.0 / (1.0 + g * (g + c.k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
    return c;
}

void pasSvf(const Svf& c, EtatSvf& e, Paire x, Paire& bp, Paire& lp)
{
    const Paire d = x - e.ic2;
    bp = c.a1 * e.ic1 + c.a2 * d;
    // Off position: ic2 + (x - ic2) is not always x in floating point, so pass x itself.
    lp = std::isinf(c.g) ? x : e.ic2 + c.a2 * e.ic1 + c.a3 * d;
    e.ic1 = effacerInfimes(2.0 * bp - e.ic1, 1e-30);
    e.ic2 = effacerInfimes(2.0 * lp - e.ic2, 1e-30);
}

} // namespace modulation
