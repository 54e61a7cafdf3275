/*
 * Builds one table of Kaiser-windowed sinc taps and uses it to read delay lines at fractional
 * delays. The first tablePartagee call fills the rows, then their differences. A read splits its
 * delay into whole samples and a fraction: a zero fraction returns the stored sample, any other
 * goes through the 32-tap kernel.
 */
#include "engine/Interpolation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace modulation
{

namespace
{
constexpr double pi = 3.141592653589793;

double besselI0(double x)
{
    const double demi = x / 2.0;
    double somme = 0.0;
    double terme = 1.0; // (x/2)^k / k!
    for (int k = 0; k < 126; ++k)
    {
        if (k > 0) terme *= demi / k;
        const double carre = terme * terme;
        somme += carre;
        // Terms rise while k < x/2, then shrink; the series stops once one is too small to change
        // the sum.
        if (carre < 1e-17 * somme) break;
    }
    return somme;
}

double sinc(double t)
{
    return std::fabs(t) < 1e-12 ? 1.0 : std::sin(pi * t) / (pi * t);
}

double kaiser(double t)
{
    const double r = t / 16.0;
    // Zero at the edge and beyond, which keeps the square root's argument positive.
    if (!(std::fabs(r) < 1.0)) return 0.0;
    return besselI0(11.0 * std::sqrt(1.0 - r * r)) / besselI0(11.0);
}

} // namespace

namespace
{
void construire(TableInterpolation& n)
{
    for (int r = 0; r <= RANGEES; ++r)
    {
        const double f = static_cast<double>(r) / RANGEES;
        double* rangee = n.valeurs + r * POINTS;
        double somme = 0.0;
        for (int j = 0; j < POINTS; ++j)
        {
            // Tap 16 weighs the slot ecriture - m, so tap j lies j - 16 + f samples from the read
            // point.
            const double t = (j - 16) + f;
            rangee[j] = sinc(t) * kaiser(t);
            somme += rangee[j];
        }
        // Each row sums to 1, so a constant signal keeps its level at any fraction.
        for (int j = 0; j < POINTS; ++j) rangee[j] /= somme;
    }
    // The extra row 512 is there for this: row 511 needs a successor.
    for (int i = 0; i < RANGEES * POINTS; ++i) n.ecarts[i] = n.valeurs[i + POINTS] - n.valeurs[i];
}
} // namespace

const TableInterpolation& tablePartagee()
{
    static const std::unique_ptr<TableInterpolation> table = []
    {
        auto n = std::make_unique<TableInterpolation>();
        construire(*n);
        return n;
    }();
    return *table;
}

Paire lireDeuxCanaux(const Noyaux& noyaux, const double* gauche, const double* droite, int masque,
                     int ecriture, const TableInterpolation& table, double d)
{
    const int m = static_cast<int>(d);
    const double f = d - m;
    if (f == 0.0)
    {
        const int i = (ecriture - m) & masque;
        return Paire{gauche[i], droite[i]};
    }
    const double* n0;
    const double* e;
    double t;
    rangee(table.valeurs, table.ecarts, f, n0, e, t);
    // For d = 20.25, m is 20 and the taps run from ecriture - 36 to ecriture - 5.
    const int debut = (ecriture - m - 16) & masque;
    return noyaux.pointsDeuxCanaux(gauche + debut, droite + debut, n0, e, t);
}

double lireUnCanal(const Noyaux& noyaux, const double* ligne, int masque, int ecriture,
                   const TableInterpolation& table, double d)
{
    const int m = static_cast<int>(d);
    const double f = d - m;
    if (f == 0.0) return ligne[(ecriture - m) & masque];
    const double* n0;
    const double* e;
    double t;
    rangee(table.valeurs, table.ecarts, f, n0, e, t);
    return noyaux.pointsUnCanal(ligne + ((ecriture - m - 16) & masque), n0, e, t);
}

} // namespace modulation
