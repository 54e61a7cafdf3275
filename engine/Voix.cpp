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

// Delays of each sounding Chorus voice around its centre for `taille` LFO phases; silent voices keep
// their last delay.
void Moteur::delaisChorus(const double* phases, int taille, double (*delais)[4], const double (*centres)[4],
                          const double (*amplitudes)[4], int pas)
{
    const double plafond = static_cast<double>(masque - 64);
    // All sounding voices in one call of the kernel: one sample while gliding is one group of four.
    double angles[4 * TRONCON];
    double sinus[4 * TRONCON];
    int voix[4];
    int sonnent = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (!(lus->gainVoix[i] > 0.0)) continue;
        const double decalage = PHASES_CHORUS[static_cast<std::size_t>(i)];
        for (int k = 0; k < taille; ++k) angles[k * 4 + sonnent] = 2.0 * pi * (phases[k] + decalage);
        voix[sonnent++] = i;
    }
    if (sonnent == 0) return;
    if (sonnent < 4)
        for (int k = 0; k < taille; ++k)
            for (int v = sonnent; v < 4; ++v) angles[k * 4 + v] = 0.0;
    noyaux->sinus(angles, sinus, 4 * taille);
    for (int v = 0; v < sonnent; ++v)
    {
        const int i = voix[v];
        double d = 0.0;
        for (int k = 0; k < taille; ++k)
        {
            d = centres[k * pas][i] + amplitudes[k * pas][i] * sinus[k * 4 + v];
            d = d < DELAI_MIN ? DELAI_MIN : std::min(d, plafond);
            delais[k][i] = d;
        }
        derniersDelais[i] = d;
    }
}

// Delays of each sounding Doubler take for `taille` samples: its share of the doubler delay plus its
// drift, a raised-cosine glide from `depart` to `arrivee`; the takes drift on meanwhile. The
// segments are followed sample by sample, then all their cosines go through the kernel in one call.
void Moteur::delaisDoubler(int taille, double (*delais)[4])
{
    const double plafond = static_cast<double>(masque - 64);
    double angles[4 * TRONCON];
    double departs[4 * TRONCON];
    double ecarts[4 * TRONCON];
    double cosinus[4 * TRONCON];
    for (int k = 0; k < taille; ++k)
    {
        for (int i = 0; i < 4; ++i)
        {
            const Derive& v = derives[i];
            angles[k * 4 + i] = pi * v.avancee;
            departs[k * 4 + i] = v.depart;
            ecarts[k * 4 + i] = v.arrivee - v.depart;
        }
        for (int i = 0; i < 4; ++i) avancerHasard(i);
    }
    noyaux->cosinus(angles, cosinus, 4 * taille);
    for (int i = 0; i < 4; ++i)
    {
        if (!(lus->gainVoix[i] > 0.0)) continue;
        const double part = lus->delaiDoubler * PARTS_DOUBLER[static_cast<std::size_t>(i)];
        double d = 0.0;
        for (int k = 0; k < taille; ++k)
        {
            const int j = k * 4 + i;
            const double derive = departs[j] + ecarts[j] * (0.5 - 0.5 * cosinus[j]);
            d = part + amplitudeDerive[i] * derive;
            d = d < DELAI_MIN ? DELAI_MIN : std::min(d, plafond);
            delais[k][i] = d;
        }
        derniersDelais[i] = d;
    }
}

// One wet sample of Chorus or Doubler: each sounding voice reads the ring at its own delay, takes its
// share of the two inputs, is panned at constant power; the sum is normalised and tone-filtered.
template <int C, bool enLignes>
void Moteur::voix(bool doubler, const double (&delais)[4], double& gauche, double& droite)
{
    const double* gauches = anneau.donnees(0);
    const double* droites = anneau.donnees(1);
    const Lisses& a = enLignes ? *lus : actuels;
    const Places& pl = enLignes ? *placesLues : places;
    const Svf& bas = enLignes ? *basLu : filtreBas;
    const Svf& haut = enLignes ? *hautLu : filtreHaut;
    Paire somme = {0.0, 0.0};
    for (int i = 0; i < 4; ++i)
    {
        const double gain = a.gainVoix[i];
        if (!(gain > 0.0)) continue;
        if constexpr (C == 2)
        {
            const Paire p =
                lireDeuxCanaux(*noyaux, gauches, droites, masque, ecriture, *interpolation, delais[i]);
            const double s = pl.lectureGauche[i] * p[0] + pl.lectureDroite[i] * p[1];
            somme += s * Paire{pl.panGauche[i], pl.panDroite[i]} * gain;
        }
        else
        {
            const double s = lireUnCanal(*noyaux, gauches, masque, ecriture, *interpolation, delais[i]);
            somme[0] += s * pl.panGauche[i] * gain;
        }
    }

    const int f = doubler ? 1 : 0;
    const Paire x = somme * normeVoix;
    Paire bp;
    Paire lp;
    pasSvf(bas, coupeBasVoix[f], x, bp, lp);
    const Paire hp = x - bas.k * bp - lp;
    pasSvf(haut, coupeHautVoix[f], hp, bp, lp);
    gauche = lp[0];
    droite = C == 2 ? lp[1] : 0.0;
}

template void Moteur::voix<1, false>(bool, const double (&)[4], double&, double&);
template void Moteur::voix<2, false>(bool, const double (&)[4], double&, double&);
template void Moteur::voix<1, true>(bool, const double (&)[4], double&, double&);
template void Moteur::voix<2, true>(bool, const double (&)[4], double&, double&);

} // namespace modulation
