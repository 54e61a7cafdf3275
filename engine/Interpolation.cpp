#include "engine/Interpolation.h"

#include <algorithm>
#include <cmath>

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

// Interpolates the kernel between the two rows around fraction f.
inline void coefficients(const double* noyau, const double* ecarts, double f, double (&c)[PRISES])
{
    const double position = RANGEES * f;
    const int r = std::min(static_cast<int>(position), RANGEES - 1);
    const double t = position - r;
    const double* n0 = noyau + r * PRISES;
    const double* e = ecarts + r * PRISES;
    for (int j = 0; j < PRISES; ++j) c[j] = n0[j] + t * e[j];
}
} // namespace

void construireNoyau(std::vector<double>& noyau, std::vector<double>& ecarts)
{
    noyau.resize(static_cast<std::size_t>((RANGEES + 1) * PRISES));
    for (int r = 0; r <= RANGEES; ++r)
    {
        const double f = static_cast<double>(r) / RANGEES;
        double* rangee = noyau.data() + r * PRISES;
        double somme = 0.0;
        for (int j = 0; j < PRISES; ++j)
        {
            const double t = (j - 16) + f;
            rangee[j] = sinc(t) * kaiser(t);
            somme += rangee[j];
        }
        for (int j = 0; j < PRISES; ++j) rangee[j] /= somme;
    }
    ecarts.resize(static_cast<std::size_t>(RANGEES * PRISES));
    for (std::size_t i = 0; i < ecarts.size(); ++i) ecarts[i] = noyau[i + PRISES] - noyau[i];
}

// The 32 products are summed in four interleaved partial sums, ((s0 + s1) + (s2 + s3)): four short
// dependency chains instead of one of 32 additions, which is what lets the read run at the speed of
// its multiplications. The result differs from a strictly left-to-right sum by rounding only.
Paire lireDeuxCanaux(const double* ligne, int masque, int ecriture, const double* noyau, const double* ecarts,
                     double d)
{
    const int m = static_cast<int>(d);
    const double f = d - m;
    if (f == 0.0)
    {
        const double* p = ligne + 2 * ((ecriture - m) & masque);
        return Paire{p[0], p[1]};
    }
    double c[PRISES];
    coefficients(noyau, ecarts, f, c);
    const double* p = ligne + 2 * ((ecriture - m - 16) & masque);
    Paire s[4] = {};
    for (int j = 0; j < PRISES; j += 4)
        for (int k = 0; k < 4; ++k) s[k] += c[j + k] * Paire{p[2 * (j + k)], p[2 * (j + k) + 1]};
    return (s[0] + s[1]) + (s[2] + s[3]);
}

double lireUnCanal(const double* ligne, int pas, int masque, int ecriture, const double* noyau,
                   const double* ecarts, double d)
{
    const int m = static_cast<int>(d);
    const double f = d - m;
    if (f == 0.0) return ligne[pas * ((ecriture - m) & masque)];
    double c[PRISES];
    coefficients(noyau, ecarts, f, c);
    const double* p = ligne + pas * ((ecriture - m - 16) & masque);
    double s[4] = {};
    for (int j = 0; j < PRISES; j += 4)
        for (int k = 0; k < 4; ++k) s[k] += c[j + k] * p[pas * (j + k)];
    return (s[0] + s[1]) + (s[2] + s[3]);
}

} // namespace modulation
