#include "engine/Moteur.h"

#include "engine/Interpolation.h"
#include "engine/Tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace modulation
{

namespace
{
constexpr double pi = 3.141592653589793;
} // namespace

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

// Each sounding voice reads the ring at its own delay, takes its share of the two inputs and is
// panned at constant power; the sum is normalised. For `taille` samples, sample r's delays at
// delais[r], its values at rangees[r * pas] and its reads behind debut + r; the stereo reads of the
// whole stretch go through the kernel in one call.
template <int C>
void Moteur::sommeVoix(const double (*delais)[4], int debut, int taille, const Rangee* rangees, int pas,
                       Paire* sommes) const
{
    const double* gauches = anneau.donnees(0);
    const double* droites = anneau.donnees(1);
    if constexpr (C == 1)
    {
        for (int r = 0; r < taille; ++r)
        {
            const Rangee& rg = rangees[r * pas];
            Paire somme = {0.0, 0.0};
            for (int i = 0; i < 4; ++i)
            {
                const double gain = rg.lisses->gainVoix[i];
                if (!(gain > 0.0)) continue;
                const double s =
                    lireUnCanal(*noyaux, gauches, masque, (debut + r) & masque, *interpolation, delais[r][i]);
                somme[0] += s * rg.places->panGauche[i] * gain;
            }
            sommes[r] = somme * rg.norme;
        }
        return;
    }

    // Reads at a whole delay take their sample as it is; the others go through the kernel together.
    Paire lues[TRONCON][4];
    Lecture lectures[4 * TRONCON];
    lectures[0] = {}; // unread when no read needs the kernel; quiets a false uninitialised warning
    Paire* ou[4 * TRONCON];
    int n = 0;
    for (int r = 0; r < taille; ++r)
    {
        const Lisses& a = *rangees[r * pas].lisses;
        const int position = (debut + r) & masque;
        for (int i = 0; i < 4; ++i)
        {
            if (!(a.gainVoix[i] > 0.0)) continue;
            int index;
            if (preparerLecture(gauches, droites, masque, position, *interpolation, delais[r][i], lectures[n],
                                index))
                ou[n++] = &lues[r][i];
            else
                lues[r][i] = Paire{gauches[index], droites[index]};
        }
    }
    Paire sorties[4 * TRONCON];
    noyaux->lecturesDeuxCanaux(lectures, n, sorties);
    for (int j = 0; j < n; ++j) *ou[j] = sorties[j];
    for (int r = 0; r < taille; ++r)
    {
        const Rangee& rg = rangees[r * pas];
        const Places& pl = *rg.places;
        Paire somme = {0.0, 0.0};
        for (int i = 0; i < 4; ++i)
        {
            const double gain = rg.lisses->gainVoix[i];
            if (!(gain > 0.0)) continue;
            const double s = pl.lectureGauche[i] * lues[r][i][0] + pl.lectureDroite[i] * lues[r][i][1];
            somme += s * Paire{pl.panGauche[i], pl.panDroite[i]} * gain;
        }
        sommes[r] = somme * rg.norme;
    }
}

// One wet sample of Chorus or Doubler.
template <int C>
void Moteur::voix(bool doubler, const double (&delais)[4], double& gauche, double& droite)
{
    const int f = doubler ? 1 : 0;
    const Rangee lue = rangeeLue();
    Paire x;
    sommeVoix<C>(&delais, ecriture, 1, &lue, 0, &x);
    const Paire y = tonalites[f].filtrer(*basLu, *hautLu, x);
    gauche = y[0];
    droite = C == 2 ? y[1] : 0.0;
}

// A stretch of Chorus or Doubler alone, once the ring holds its input from `debut` on: all the voices'
// sums first, then the tone filters in one loop whose state stays in registers. The same values as
// `voix` sample by sample.
template <int C>
void Moteur::voixTroncon(bool doubler, const double (*delais)[4], int debut, int taille,
                         const Rangee* rangees, int pas, Paire* humides)
{
    Paire x[TRONCON];
    sommeVoix<C>(delais, debut, taille, rangees, pas, x);
    const int f = doubler ? 1 : 0;
    TonaliteVoix ton = tonalites[f];
    if (pas == 0)
    {
        // Steady: the coefficients stay in registers too.
        const Svf bas = *rangees->bas;
        const Svf haut = *rangees->haut;
        for (int r = 0; r < taille; ++r)
        {
            const Paire y = ton.filtrer(bas, haut, x[r]);
            humides[r] = Paire{y[0], C == 2 ? y[1] : 0.0};
        }
    }
    else
        for (int r = 0; r < taille; ++r)
        {
            const Paire y = ton.filtrer(*rangees[r].bas, *rangees[r].haut, x[r]);
            humides[r] = Paire{y[0], C == 2 ? y[1] : 0.0};
        }
    tonalites[f] = ton;
}

template void Moteur::voix<1>(bool, const double (&)[4], double&, double&);
template void Moteur::voix<2>(bool, const double (&)[4], double&, double&);
template void Moteur::voixTroncon<1>(bool, const double (*)[4], int, int, const Rangee*, int, Paire*);
template void Moteur::voixTroncon<2>(bool, const double (*)[4], int, int, const Rangee*, int, Paire*);

} // namespace modulation
