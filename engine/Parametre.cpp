#include "engine/Parametre.h"

#include <algorithm>
#include <cmath>

namespace modulation
{

float arrondir(parametre::Indice i, float brut)
{
    const Parametre& p = PARAMETRES[i];
    switch (p.arrondi)
    {
    case Arrondi::indice:
    {
        // Ties to even, as the framework's roundToInt; a non-finite value counts as 0.
        const float n = std::isfinite(brut) ? std::nearbyint(std::clamp(brut, -1.0e6f, 1.0e6f)) : 0.0f;
        return std::clamp(n, static_cast<float>(p.minimum), static_cast<float>(p.maximum));
    }
    case Arrondi::bascule:
        return brut > 0.5f ? 1.0f : 0.0f;
    case Arrondi::auPas:
        // In double, so that the result is the float nearest to the decimal step value.
        return static_cast<float>(std::round(static_cast<double>(brut) / p.pas) * p.pas);
    case Arrondi::aLUnite:
        return std::round(brut);
    }
    return brut;
}

} // namespace modulation
