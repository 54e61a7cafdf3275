#include "engine/Moteur.h"

#include "engine/Interpolation.h"
#include "engine/Tables.h"

#include <algorithm>
#include <cmath>

namespace modulation
{

namespace
{
constexpr double pi = 3.141592653589793;
}

// One wet sample of Chorus or Doubler: each sounding voice reads the ring at its own delay, takes its
// share of the two inputs, is panned at constant power; the sum is normalised and tone-filtered.
template <int C>
void Moteur::voix(bool doubler, double& gauche, double& droite)
{
    const double* donnees = anneau.donnees();
    const double plafond = static_cast<double>(masque - 64);

    // All delays first: the sines (or drift cosines) of the voices then run back to back instead of
    // each waiting behind the previous voice's read.
    double delais[4];
    for (int i = 0; i < 4; ++i)
    {
        if (!(actuels.gainVoix[i] > 0.0)) continue;
        const auto u = static_cast<std::size_t>(i);
        double d;
        if (doubler)
            d = actuels.retardDoubler * PARTS_DOUBLER[u] + amplitudeDerive[i] * valeurDerive(i);
        else
            d = centreChorus[i] + amplitudeChorus[i] * std::sin(2.0 * pi * (phase + PHASES_CHORUS[u]));
        d = d < 17.0 ? 17.0 : std::min(d, plafond);
        retards[i] = d;
        delais[i] = d;
    }

    Paire somme = {0.0, 0.0};
    for (int i = 0; i < 4; ++i)
    {
        const double gain = actuels.gainVoix[i];
        if (!(gain > 0.0)) continue;
        if constexpr (C == 2)
        {
            const Paire p =
                lireDeuxCanaux(donnees, masque, ecriture, noyau.data(), ecartsNoyau.data(), delais[i]);
            const double s = lectureGauche[i] * p[0] + lectureDroite[i] * p[1];
            somme += s * Paire{panGauche[i], panDroite[i]} * gain;
        }
        else
        {
            const double s =
                lireUnCanal(donnees, 2, masque, ecriture, noyau.data(), ecartsNoyau.data(), delais[i]);
            somme[0] += s * panGauche[i] * gain;
        }
    }

    const int f = doubler ? 1 : 0;
    const Paire x = somme * normeVoix;
    Paire bp;
    Paire lp;
    pasSvf(filtreBas, coupeBasVoix[f], x, bp, lp);
    const Paire hp = x - filtreBas.k * bp - lp;
    pasSvf(filtreHaut, coupeHautVoix[f], hp, bp, lp);
    gauche = lp[0];
    droite = C == 2 ? lp[1] : 0.0;
}

template void Moteur::voix<1>(bool, double&, double&);
template void Moteur::voix<2>(bool, double&, double&);

} // namespace modulation
