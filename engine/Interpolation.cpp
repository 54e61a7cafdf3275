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
    if (!(std::fabs(r) < 1.0)) return 0.0;
    return besselI0(11.0 * std::sqrt(1.0 - r * r)) / besselI0(11.0);
}

inline Paire charger(const double* p)
{
    Paire v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Where the kernel starts for fraction f, and the position t between that row and the next.
inline void rangee(const double* noyau, const double* ecarts, double f, const double*& n0, const double*& e,
                   double& t)
{
    const double position = RANGEES * f;
    const int r = std::min(static_cast<int>(position), RANGEES - 1);
    t = position - r;
    // Rows start on 16-byte boundaries: the kernel loads can feed the arithmetic directly.
    n0 = static_cast<const double*>(__builtin_assume_aligned(noyau + r * PRISES, 16));
    e = static_cast<const double*>(__builtin_assume_aligned(ecarts + r * PRISES, 16));
}

// The 32 products are summed in four partial sums, one per tap index modulo 4, each held in one lane
// of two registers, then added as ((s0 + s1) + (s2 + s3)): short dependency chains instead of one of
// 32 additions. The result differs from a strictly left-to-right sum by rounding only.
inline void accumuler(Paire& a0, Paire& a1, const Paire c0, const Paire c1, const double* p)
{
    a0 += c0 * charger(p);
    a1 += c1 * charger(p + 2);
}

inline double total(Paire a0, Paire a1)
{
    return (a0[0] + a0[1]) + (a1[0] + a1[1]);
}
} // namespace

namespace
{
void construire(Noyau& n)
{
    for (int r = 0; r <= RANGEES; ++r)
    {
        const double f = static_cast<double>(r) / RANGEES;
        double* rangee = n.valeurs + r * PRISES;
        double somme = 0.0;
        for (int j = 0; j < PRISES; ++j)
        {
            const double t = (j - 16) + f;
            rangee[j] = sinc(t) * kaiser(t);
            somme += rangee[j];
        }
        for (int j = 0; j < PRISES; ++j) rangee[j] /= somme;
    }
    for (int i = 0; i < RANGEES * PRISES; ++i) n.ecarts[i] = n.valeurs[i + PRISES] - n.valeurs[i];
}
} // namespace

const Noyau& noyauPartage()
{
    static const std::unique_ptr<Noyau> noyau = []
    {
        auto n = std::make_unique<Noyau>();
        construire(*n);
        return n;
    }();
    return *noyau;
}

Paire lireDeuxCanaux(const double* gauche, const double* droite, int masque, int ecriture,
                     const double* noyau, const double* ecarts, double d)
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
    rangee(noyau, ecarts, f, n0, e, t);
    const int debut = (ecriture - m - 16) & masque;
    const double* g = gauche + debut;
    const double* dr = droite + debut;
    Paire g0 = {}, g1 = {}, d0 = {}, d1 = {};
    // Rolled up only twice: fully unrolled, the 16 coefficient pairs crowd out the registers.
#pragma GCC unroll 2
    for (int j = 0; j < PRISES; j += 4)
    {
        const Paire c0 = charger(n0 + j) + t * charger(e + j);
        const Paire c1 = charger(n0 + j + 2) + t * charger(e + j + 2);
        accumuler(g0, g1, c0, c1, g + j);
        accumuler(d0, d1, c0, c1, dr + j);
    }
    return Paire{total(g0, g1), total(d0, d1)};
}

double lireUnCanal(const double* ligne, int masque, int ecriture, const double* noyau, const double* ecarts,
                   double d)
{
    const int m = static_cast<int>(d);
    const double f = d - m;
    if (f == 0.0) return ligne[(ecriture - m) & masque];
    const double* n0;
    const double* e;
    double t;
    rangee(noyau, ecarts, f, n0, e, t);
    const double* p = ligne + ((ecriture - m - 16) & masque);
    Paire a0 = {}, a1 = {};
    // Rolled up only twice: fully unrolled, the 16 coefficient pairs crowd out the registers.
#pragma GCC unroll 2
    for (int j = 0; j < PRISES; j += 4)
    {
        const Paire c0 = charger(n0 + j) + t * charger(e + j);
        const Paire c1 = charger(n0 + j + 2) + t * charger(e + j + 2);
        accumuler(a0, a1, c0, c1, p + j);
    }
    return total(a0, a1);
}

} // namespace modulation
