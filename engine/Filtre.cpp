/*
 * Derives the state-variable filter's coefficients from its tangent g.
 */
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
        // Set by hand: g * a1 would be infinity times zero, a NaN.
        c.a1 = 0.0;
        c.a2 = 0.0;
        c.a3 = 1.0;
        c.passeTout = true;
        return c;
    }
    c.a1 = 1.0 / (1.0 + g * (g + c.k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
    return c;
}

} // namespace modulation
