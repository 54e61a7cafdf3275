#include "engine/BouclePhaser.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace modulation
{

namespace
{
constexpr double SEUIL = 1e-30;
} // namespace

void BouclePhaser::effacer()
{
    std::fill(std::begin(etats), std::end(etats), Paire{});
    sortieBoucle[0] = sortieBoucle[1] = 0.0;
    entreeBoucle[0] = entreeBoucle[1] = 0.0;
}

void BouclePhaser::traiter(const double (&coefs)[2], double xG, double xD, double fb, bool stereo,
                           double (&sortie)[2])
{
    const int cotes = stereo ? 2 : 1;

    // Both sides run the six stages together, one side per lane (the right lane idles in mono).
    const Paire u = stereo ? Paire{xG, xD} + tous(fb) * Paire{sortieBoucle[0], sortieBoucle[1]}
                           : Paire{xG + fb * sortieBoucle[0], 0.0};
    entreeBoucle[0] = u[0];
    if (stereo) entreeBoucle[1] = u[1];
    const Paire C = {coefs[0], coefs[1]};
    Paire v = u;
    for (int k = 0; k < 6; ++k)
    {
        const Paire y = C * v + etats[k];
        etats[k] = effacerInfimes(v - C * y, SEUIL);
        v = y;
    }
    const MasquePaire sage = absolue(v) <= tous(1e6);
    if (stereo && sage[0] && sage[1])
    {
        const Paire w = effacerInfimes(v, SEUIL);
        sortieBoucle[0] = sortie[0] = w[0];
        sortieBoucle[1] = sortie[1] = w[1];
        return;
    }
    double* y = sortie;
    y[1] = 0.0;
    for (int c = 0; c < cotes; ++c)
    {
        double w = v[c];
        if (!std::isfinite(w) || std::fabs(w) > 1e6)
        {
            for (auto& etat : etats) etat[c] = 0.0;
            w = 0.0;
        }
        sortieBoucle[c] = effacerInfime(w, SEUIL);
        y[c] = sortieBoucle[c];
    }
}

} // namespace modulation
