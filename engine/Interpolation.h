#pragma once

#include "engine/Noyaux.h"
#include "engine/Paire.h"

namespace modulation
{

// Windowed-sinc fractional delay: 513 rows (fractions 0, 1/512 .. 1) of 32 taps, Kaiser beta 11.
inline constexpr int POINTS = 32;
inline constexpr int RANGEES = 512;

// The table depends on constants only: one copy serves every engine of the process. `ecarts` holds
// the differences between consecutive rows, the slope of the interpolation between them (computed
// exactly as the reads would, once instead of per tap). Rows start on 64-byte boundaries.
struct TableInterpolation
{
    alignas(64) double valeurs[(RANGEES + 1) * POINTS];
    alignas(64) double ecarts[RANGEES * POINTS];
};

// Built on the first call (thread-safe: a function-local static); call it first outside the audio
// thread, as Moteur::preparer does.
const TableInterpolation& tablePartagee();

// Reads at delay d (>= 17 samples) behind `ecriture` from lines whose first 32 slots are mirrored
// past their end (see Ligne). An integer delay reads one sample exactly. The two-channel read uses
// the same coefficients for both channels.
// `noyaux` is the engine's instruction set: the reads go through its point kernels.
// Sets up the read at delay d for the point kernels and returns true; an integer delay needs no
// kernel: it returns false with the one sample's index in `index`.
bool preparerLecture(const double* gauche, const double* droite, int masque, int ecriture,
                     const TableInterpolation& table, double d, Lecture& lecture, int& index);
Paire lireDeuxCanaux(const Noyaux& noyaux, const double* gauche, const double* droite, int masque,
                     int ecriture, const TableInterpolation& table, double d);
double lireUnCanal(const Noyaux& noyaux, const double* ligne, int masque, int ecriture,
                   const TableInterpolation& table, double d);

} // namespace modulation
