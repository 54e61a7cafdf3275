#pragma once

#include "engine/Noyaux.h"
#include "engine/Paire.h"

#include <algorithm>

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

// Where the kernel starts for fraction f, and the position t between that row and the next.
inline void rangee(const TableInterpolation& table, double f, const double*& n0, const double*& e, double& t)
{
    const double position = RANGEES * f;
    const int r = std::min(static_cast<int>(position), RANGEES - 1);
    t = position - r;
    // Rows start on 16-byte boundaries: the kernel loads can feed the arithmetic directly.
    n0 = static_cast<const double*>(__builtin_assume_aligned(table.valeurs + r * POINTS, 16));
    e = static_cast<const double*>(__builtin_assume_aligned(table.ecarts + r * POINTS, 16));
}

// Reads at delay d (>= 17 samples) behind `ecriture` from lines whose first 32 slots are mirrored
// past their end (see Ligne); an integer delay reads one sample exactly. preparerLecture sets up a
// two-channel read for the point kernels and returns true, or, for an integer delay, returns false
// with that sample's index.
inline bool preparerLecture(const double* gauche, const double* droite, int masque, int ecriture,
                            const TableInterpolation& table, double d, Lecture& lecture, int& index)
{
    const int m = static_cast<int>(d);
    const double f = d - m;
    if (f == 0.0)
    {
        index = (ecriture - m) & masque;
        return false;
    }
    rangee(table, f, lecture.n0, lecture.e, lecture.t);
    const int debut = (ecriture - m - 16) & masque;
    lecture.p = gauche + debut;
    lecture.q = droite + debut;
    return true;
}

// One read through the engine's instruction set `noyaux`; the two-channel read uses the same
// coefficients for both channels.
Paire lireDeuxCanaux(const Noyaux& noyaux, const double* gauche, const double* droite, int masque,
                     int ecriture, const TableInterpolation& table, double d);
double lireUnCanal(const Noyaux& noyaux, const double* ligne, int masque, int ecriture,
                   const TableInterpolation& table, double d);

// Two lines, each at its own delay: each side as lireUnCanal reads it. Inline: the Flanger reads both
// of its lines this way every sample.
inline Paire lireDeuxLignes(const Noyaux& noyaux, const double* gauche, const double* droite, int masque,
                            int ecriture, const TableInterpolation& table, double dG, double dD)
{
    const int mG = static_cast<int>(dG);
    const int mD = static_cast<int>(dD);
    const double fG = dG - mG;
    const double fD = dD - mD;
    if (fG == 0.0 || fD == 0.0)
        return Paire{lireUnCanal(noyaux, gauche, masque, ecriture, table, dG),
                     lireUnCanal(noyaux, droite, masque, ecriture, table, dD)};
    const double *n0G, *eG, *n0D, *eD;
    double tG, tD;
    rangee(table, fG, n0G, eG, tG);
    rangee(table, fD, n0D, eD, tD);
    return noyaux.pointsDeuxLignes(gauche + ((ecriture - mG - 16) & masque),
                                   droite + ((ecriture - mD - 16) & masque), n0G, eG, tG, n0D, eD, tD);
}

} // namespace modulation
