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
inline void coefficients(const double* noyau, double f, double (&c)[PRISES])
{
    const double position = RANGEES * f;
    const int r = std::min(static_cast<int>(position), RANGEES - 1);
    const double t = position - r;
    const double* n0 = noyau + r * PRISES;
    const double* n1 = n0 + PRISES;
    for (int j = 0; j < PRISES; ++j) c[j] = n0[j] + t * (n1[j] - n0[j]);
}
} // namespace

void construireNoyau(std::vector<double>& noyau)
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
}

Paire lireDeuxCanaux(const float* ligne, int masque, int ecriture, const double* noyau, double d)
{
    const int m = static_cast<int>(d);
    const double f = d - m;
    if (f == 0.0)
    {
        const float* p = ligne + 2 * ((ecriture - m) & masque);
        return Paire{p[0], p[1]};
    }
    double c[PRISES];
    coefficients(noyau, f, c);
    const float* p = ligne + 2 * ((ecriture - m - 16) & masque);
    // Summed tap by tap in order on each side; the two sides share the register.
    Paire somme = {0.0, 0.0};
    for (int j = 0; j < PRISES; ++j) somme += c[j] * Paire{p[2 * j], p[2 * j + 1]};
    return somme;
}

double lireUnCanal(const float* ligne, int pas, int masque, int ecriture, const double* noyau, double d)
{
    const int m = static_cast<int>(d);
    const double f = d - m;
    if (f == 0.0) return ligne[pas * ((ecriture - m) & masque)];
    double c[PRISES];
    coefficients(noyau, f, c);
    const float* p = ligne + pas * ((ecriture - m - 16) & masque);
    double somme = 0.0;
    for (int j = 0; j < PRISES; ++j) somme += c[j] * p[pas * j];
    return somme;
}

} // namespace modulation
