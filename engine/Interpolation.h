#pragma once

#include "engine/Paire.h"

#include <vector>

namespace modulation
{

// Windowed-sinc fractional delay: 513 rows (fractions 0, 1/512 .. 1) of 32 taps, Kaiser beta 11.
inline constexpr int PRISES = 32;
inline constexpr int RANGEES = 512;

void construireNoyau(std::vector<double>& noyau);

// Reads at delay d (>= 17 samples) behind `ecriture` from a line whose first 32 slots are mirrored
// past its end (see Ligne). An integer delay reads one sample exactly.
Paire lireDeuxCanaux(const float* ligne, int masque, int ecriture, const double* noyau, double d);
double lireUnCanal(const float* ligne, int pas, int masque, int ecriture, const double* noyau, double d);

} // namespace modulation
