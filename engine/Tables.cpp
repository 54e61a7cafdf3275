#include "engine/Tables.h"

#include <algorithm>
#include <cmath>

namespace modulation
{

namespace
{
constexpr double pi = 3.141592653589793;

// Rows for 2, 3 and 4 voices.
constexpr double POSITIONS[3][4] = {
    {-1.0, 1.0, 0.0, 0.0}, {-1.0, 1.0, 0.0, 0.0}, {-1.0, 1.0, -1.0 / 3.0, 1.0 / 3.0}};
} // namespace

double positionVoix(int voix, int i)
{
    const int v = std::clamp(voix, 1, 4);
    if (v == 1 || i < 0 || i > 3) return 0.0;
    return POSITIONS[v - 2][i];
}

double lfoTriangle(double x)
{
    static const double norme = 1.0 / (2.0 * std::asin(0.97));
    return std::asin(0.97 * std::sin(2.0 * pi * x)) * norme + 0.5;
}

double cosinusSouleve(double x)
{
    return 0.5 - 0.5 * std::cos(2.0 * pi * x);
}

double longueurCycle(int note, double longueurMesure)
{
    const int k = std::clamp(note, 0, 10);
    const auto i = static_cast<std::size_t>(k);
    if (k >= 8)
    {
        double b = longueurMesure;
        if (!std::isfinite(b) || !(b > 0.25)) b = 4.0;
        b = std::min(b, 32.0);
        return MESURES_NOTES[i] * b;
    }
    return NOIRES_NOTES[i];
}

double frequenceTempo(double tempo, int note, double longueurMesure)
{
    double t = std::isfinite(tempo) ? tempo : 120.0;
    t = std::clamp(t, 20.0, 999.0);
    const double q = t / 60.0;
    return std::clamp(q / longueurCycle(note, longueurMesure), 0.001, 40.0);
}

} // namespace modulation
