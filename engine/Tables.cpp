/*
 * Works out voice positions, LFO waves, tempo-locked speeds and ring-out times from arguments and
 * constant tables alone, so calls may come in any order. Voice counts, note indices, bar lengths
 * and tempos are brought into range before use. vitesseTempo divides by the length that
 * longueurCycle returns.
 */
#include "engine/Tables.h"

#include "engine/Parametre.h"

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
    // The factor 0.97 keeps the arcsine off its steep ends, which rounds the tips; norme scales
    // its peak to 0.5, so the wave still spans 0 to 1.
    static const double norme = 1.0 / (2.0 * std::asin(0.97));
    return std::asin(0.97 * std::sin(2.0 * pi * x)) * norme + 0.5;
}

double cosinusSouleve(double x)
{
    return 0.5 - 0.5 * std::cos(2.0 * pi * x);
}

double longueurCycle(int note, double tempsParMesure)
{
    const int k = std::clamp(note, 0, static_cast<int>(NOMS_NOTES.size()) - 1);
    const auto i = static_cast<std::size_t>(k);
    if (k >= 8)
    {
        double b = tempsParMesure;
        if (!std::isfinite(b) || !(b > 0.25)) b = 4.0;
        b = std::min(b, 32.0);
        return MESURES_NOTES[i] * b;
    }
    return NOIRES_NOTES[i];
}

double dureeQueue(int mode, float feedback)
{
    // One trip round each loop, rounded up: the Flanger's longest delay (9.05 ms) and the
    // Phaser's slowest stage.
    constexpr double tourFlanger = 0.0091;
    constexpr double tourPhaser = 0.025;
    constexpr double courte = 0.1;
    if (mode != Mode::flanger && mode != Mode::phaser) return courte;
    const double g = std::abs(std::round(feedback)) / 100.0;
    if (g <= 0.01) return courte;
    const double tour = mode == Mode::flanger ? tourFlanger : tourPhaser;
    // At 50 % feedback a trip loses 6.02 dB, so -60 dB takes 10 trips: 0.151 s for the Flanger.
    return std::min(10.0, 0.06 + std::ceil(-60.0 / std::max(20.0 * std::log10(g), -100.0)) * tour);
}

double vitesseTempo(double tempo, int note, double tempsParMesure)
{
    double t = std::isfinite(tempo) ? tempo : 120.0;
    t = std::clamp(t, 20.0, 999.0);
    const double q = t / 60.0;
    // The length is at least 0.25, never zero; a tempo of 120 with "1/2" gives 2 / 2 = 1 Hz.
    return std::clamp(q / longueurCycle(note, tempsParMesure), 0.001, 40.0);
}

} // namespace modulation
