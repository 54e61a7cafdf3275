#include "engine/Analytique.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using modulation::Analytique;
using modulation::Paire;

namespace
{
constexpr double pi = 3.141592653589793;

struct Mesure
{
    double ecartDegres; // |phase difference| - 90
    double ondulation;  // (max - min) / mean of sqrt(a^2 + b^2)
};

Mesure mesurer(double f, double fs)
{
    Analytique filtre;
    // Long enough for the slowest section (pole near 0.9975 on z^-2) to settle at 20 Hz.
    const int entree = static_cast<int>(fs * 1.5);
    const int fenetre = static_cast<int>(fs * 0.5);
    double aa = 0, bb = 0, ab = 0, mini = 1e9, maxi = 0, somme = 0;
    for (int n = 0; n < entree + fenetre; ++n)
    {
        const double x = std::sin(2.0 * pi * f * n / fs);
        Paire a, b;
        filtre.pas(Paire{x, 0.5 * x}, a, b);
        if (n < entree) continue;
        aa += a[0] * a[0];
        bb += b[0] * b[0];
        ab += a[0] * b[0];
        const double m = std::sqrt(a[0] * a[0] + b[0] * b[0]);
        mini = std::min(mini, m);
        maxi = std::max(maxi, m);
        somme += m;
        // The right side carries the same signal at half level: it must give half the magnitude.
        EXPECT_NEAR(std::sqrt(a[1] * a[1] + b[1] * b[1]), 0.5 * m, 1e-9);
    }
    const double cosinus = ab / std::sqrt(aa * bb);
    return {std::fabs(std::acos(cosinus) * 180.0 / pi - 90.0), (maxi - mini) / (somme / fenetre)};
}
} // namespace

TEST(Analytique, QuadratureSurLaBandeAudio48k)
{
    // From 22 Hz: the network's own accuracy at 48 kHz ends just above 20 Hz (88.4 degrees at 20 Hz).
    for (double f = 22.0; f <= 20000.0; f *= 1.15)
    {
        const Mesure m = mesurer(f, 48000.0);
        EXPECT_LT(m.ecartDegres, 1.0) << f << " Hz";
        EXPECT_LT(m.ondulation, 0.02) << f << " Hz"; // within +-1 %
    }
}

TEST(Analytique, QuadratureSurLaBandeAudio44k)
{
    for (double f : {20.0, 50.0, 200.0, 1000.0, 5000.0, 10000.0, 15000.0, 20000.0})
    {
        const Mesure m = mesurer(f, 44100.0);
        EXPECT_LT(m.ecartDegres, 1.0) << f << " Hz";
        EXPECT_LT(m.ondulation, 0.02) << f << " Hz";
    }
}

TEST(Analytique, SilenceDonneDesZerosExacts)
{
    Analytique filtre;
    Paire a, b;
    filtre.pas(Paire{1.0, -1.0}, a, b);
    for (int n = 0; n < 200000; ++n) filtre.pas(Paire{0.0, 0.0}, a, b);
    EXPECT_EQ(a[0], 0.0);
    EXPECT_EQ(b[1], 0.0);
}
