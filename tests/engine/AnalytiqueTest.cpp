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
    double dephasage;   // phase difference of the two outputs, degrees, 0..180
    double ecartDegres; // |dephasage - 90|
    double ondulation;  // (max - min) / mean of sqrt(a^2 + b^2)
};

// Phase (radians) of the sine at f in x, by a least-squares fit of p cos + q sin: exact whatever the
// window's length, where a correlation over a window that is not a whole number of periods is biased.
struct Ajustement
{
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
    void ajouter(double x, double c, double s)
    {
        cc += c * c;
        ss += s * s;
        cs += c * s;
        xc += x * c;
        xs += x * s;
    }
    double phase() const
    {
        const double det = cc * ss - cs * cs;
        const double p = (xc * ss - xs * cs) / det, q = (xs * cc - xc * cs) / det;
        return std::atan2(p, q);
    }
};

Mesure mesurer(double f, double echantillonnage)
{
    Analytique filtre;
    // Long enough for the slowest section (pole near 0.9975 on z^-2) to settle at 20 Hz.
    const int entree = static_cast<int>(echantillonnage * 1.5);
    const int fenetre = static_cast<int>(echantillonnage * 0.5);
    Ajustement ajusteA, ajusteB;
    double mini = 1e9, maxi = 0, somme = 0;
    for (int n = 0; n < entree + fenetre; ++n)
    {
        const double w = 2.0 * pi * f * n / echantillonnage;
        const double x = std::sin(w);
        Paire a, b;
        filtre.pas(Paire{x, 0.5 * x}, a, b);
        if (n < entree) continue;
        ajusteA.ajouter(a[0], std::cos(w), x);
        ajusteB.ajouter(b[0], std::cos(w), x);
        const double m = std::sqrt(a[0] * a[0] + b[0] * b[0]);
        mini = std::min(mini, m);
        maxi = std::max(maxi, m);
        somme += m;
        // The right side carries the same signal at half level: it must give half the magnitude.
        EXPECT_NEAR(std::sqrt(a[1] * a[1] + b[1] * b[1]), 0.5 * m, 1e-9);
    }
    const double d = (ajusteA.phase() - ajusteB.phase()) * 180.0 / pi;
    const double dephasage = std::fabs(d - 360.0 * std::round(d / 360.0));
    return {dephasage, std::fabs(dephasage - 90.0), (maxi - mini) / (somme / fenetre)};
}
} // namespace

TEST(Analytique, QuadratureOverTheAudioBandAt48k)
{
    // From 22 Hz up to 20 kHz itself. At 48 kHz the network holds +-1 degree from 21.1 Hz up.
    std::vector<double> frequences;
    for (double f = 22.0; f < 20000.0; f *= 1.15) frequences.push_back(f);
    frequences.push_back(20000.0);
    for (double f : frequences)
    {
        const Mesure m = mesurer(f, 48000.0);
        EXPECT_LT(m.ecartDegres, 1.0) << f << " Hz";
        EXPECT_LT(m.ondulation, 0.02) << f << " Hz"; // within +-1 %
    }
}

TEST(Analytique, LowerLimitOfTheNetworkAt48k)
{
    // 20 Hz at 48 kHz lies below the band this fixed network keeps within 1 degree: its own transfer
    // functions give 88.355 degrees there. The magnitude's ripple is then the one that phase error
    // alone makes between two equal outputs, sqrt(1 +- sin(error)): about +-1.4 %.
    const Mesure m = mesurer(20.0, 48000.0);
    EXPECT_NEAR(m.dephasage, 88.355, 0.01);
    EXPECT_NEAR(m.ondulation, std::sin((90.0 - m.dephasage) * pi / 180.0), 1e-3);
}

TEST(Analytique, QuadratureOverTheAudioBandAt44k)
{
    for (double f : {20.0, 50.0, 200.0, 1000.0, 5000.0, 10000.0, 15000.0, 20000.0})
    {
        const Mesure m = mesurer(f, 44100.0);
        EXPECT_LT(m.ecartDegres, 1.0) << f << " Hz";
        EXPECT_LT(m.ondulation, 0.02) << f << " Hz";
    }
}

TEST(Analytique, SilenceGivesExactZeros)
{
    Analytique filtre;
    Paire a, b;
    filtre.pas(Paire{1.0, -1.0}, a, b);
    for (int n = 0; n < 200000; ++n) filtre.pas(Paire{0.0, 0.0}, a, b);
    EXPECT_EQ(a[0], 0.0);
    EXPECT_EQ(b[1], 0.0);
}
