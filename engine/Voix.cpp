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

// Delay of each sounding voice: around its centre with the LFO (Chorus) or at its share of the
// doubler delay plus its drift (Doubler). Silent voices keep their last delay.
void Moteur::delaisVoix(bool doubler, double (&delais)[4])
{
    const double plafond = static_cast<double>(masque - 64);
    for (int i = 0; i < 4; ++i)
    {
        if (!(actuels.gainVoix[i] > 0.0)) continue;
        const auto u = static_cast<std::size_t>(i);
        double d;
        if (doubler)
            d = actuels.retardDoubler * PARTS_DOUBLER[u] + amplitudeDerive[i] * valeurDerive(i);
        else
            d = centreChorus[i] + amplitudeChorus[i] * std::sin(2.0 * pi * (phase + PHASES_CHORUS[u]));
        d = d < RETARD_MIN ? RETARD_MIN : std::min(d, plafond);
        retards[i] = d;
        delais[i] = d;
    }
}

// One wet sample of Chorus or Doubler: each sounding voice reads the ring at its own delay, takes its
// share of the two inputs, is panned at constant power; the sum is normalised and tone-filtered.
template <int C>
void Moteur::voix(bool doubler, const double (&delais)[4], double& gauche, double& droite)
{
    const double* gauches = anneau.donnees(0);
    const double* droites = anneau.donnees(1);
    Paire somme = {0.0, 0.0};
    for (int i = 0; i < 4; ++i)
    {
        const double gain = actuels.gainVoix[i];
        if (!(gain > 0.0)) continue;
        if constexpr (C == 2)
        {
            const Paire p = lireDeuxCanaux(gauches, droites, masque, ecriture, noyau->valeurs,
                                           noyau->ecarts, delais[i]);
            const double s = lectureGauche[i] * p[0] + lectureDroite[i] * p[1];
            somme += s * Paire{panGauche[i], panDroite[i]} * gain;
        }
        else
        {
            const double s =
                lireUnCanal(gauches, masque, ecriture, noyau->valeurs, noyau->ecarts, delais[i]);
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

template void Moteur::voix<1>(bool, const double (&)[4], double&, double&);
template void Moteur::voix<2>(bool, const double (&)[4], double&, double&);

} // namespace modulation
