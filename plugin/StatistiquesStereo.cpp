/*
 * Derives correlation, mono loss, width and level from averaged powers, through the mid power M
 * and the side power S.
 */
#include "plugin/StatistiquesStereo.h"

#include <algorithm>
#include <cmath>

StatistiquesStereo StatistiquesStereo::depuisPuissances(double A, double B, double C, int canaux)
{
    StatistiquesStereo s;
    const double P = (A + B) / 2.0;
    // Mono or near silence keeps the default picture; only the level is computed.
    if (canaux >= 2 && A + B >= 1e-14)
    {
        const double M = std::max(0.0, A + B + 2.0 * C) * 0.25;
        const double S = std::max(0.0, A + B - 2.0 * C) * 0.25;
        s.correlation = static_cast<float>(std::clamp(C / std::sqrt(std::max(A * B, 1e-30)), -1.0, 1.0));
        const double rapport = M / P;
        // For A = B = 1 and C = 0, M = 0.5 and P = 1, a loss of about -3 dB.
        s.perteMono =
            static_cast<float>(std::max(rapport > 1e-30 ? 10.0 * std::log10(rapport) : -300.0, -60.0));
        s.largeurMesuree = static_cast<float>(std::min(std::sqrt(S / std::max(M, 1e-30)), 9.99));
    }
    s.niveauSortie = static_cast<float>(10.0 * std::log10(std::max(P, 1e-15)));
    return s;
}
