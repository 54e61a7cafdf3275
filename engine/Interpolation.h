#pragma once

#include "engine/Paire.h"

#include <vector>

namespace modulation
{

// Windowed-sinc fractional delay: 513 rows (fractions 0, 1/512 .. 1) of 32 taps, Kaiser beta 11.
inline constexpr int PRISES = 32;
inline constexpr int RANGEES = 512;

// Also fills `ecarts` with the differences between consecutive rows, the slope of the interpolation
// between them (computed exactly as the reads would, once instead of per tap).
void construireNoyau(std::vector<double>& noyau, std::vector<double>& ecarts);

// Reads at delay d (>= 17 samples) behind `ecriture` from lines whose first 32 slots are mirrored
// past their end (see Ligne). An integer delay reads one sample exactly. The two-channel read uses
// the same coefficients for both channels.
Paire lireDeuxCanaux(const double* gauche, const double* droite, int masque, int ecriture,
                     const double* noyau, const double* ecarts, double d);
double lireUnCanal(const double* ligne, int masque, int ecriture, const double* noyau, const double* ecarts,
                   double d);

} // namespace modulation
