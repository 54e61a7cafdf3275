/*
 * Sizes and clears the delay line's storage.
 */
#include "engine/Ligne.h"

#include <algorithm>

namespace modulation
{

void Ligne::preparer(int tailleLigne, int nombreCanaux)
{
    taille = tailleLigne;
    // assign rewrites every slot, so calling this again also empties the line.
    valeurs.assign(static_cast<std::size_t>((taille + TRAINE) * nombreCanaux), 0.0);
}

void Ligne::effacer()
{
    std::fill(valeurs.begin(), valeurs.end(), 0.0);
}

} // namespace modulation
