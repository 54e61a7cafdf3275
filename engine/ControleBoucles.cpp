#include "engine/ControleBoucles.h"

#include "engine/Paire.h"

#include <algorithm>
#include <cmath>

namespace modulation
{

namespace
{
constexpr double SEUIL = 1e-30;

// Both steps are worked out and one is kept: the comparison stays out of the sample-to-sample chain.
inline double suivre(double e, double m, double attaque, double relache)
{
    const double ecart = m - e;
    const double monte = e + ecart * attaque;
    const double descend = e + ecart * relache;
    return effacerInfime(m > e ? monte : descend, SEUIL);
}

double unMoinsExp(double temps, double echantillonnage)
{
    return 1.0 - std::exp(-1.0 / (temps * echantillonnage));
}
} // namespace

void ControleBoucles::preparer(double echantillonnage, const Noyaux& noyauxChoisis)
{
    noyaux = &noyauxChoisis;
    coefAttaqueBoucle = unMoinsExp(0.0005, echantillonnage);
    coefAttaqueEntree = unMoinsExp(0.002, echantillonnage);
    coefRelacheEntree = unMoinsExp(0.4, echantillonnage);
    coefRelacheBoucle = unMoinsExp(0.05, echantillonnage);
    coefBaisseGain = unMoinsExp(0.002, echantillonnage);
    coefHausseGain = unMoinsExp(0.15, echantillonnage);
}

void ControleBoucles::effacer()
{
    analyseEntree.effacer();
    for (int k = 0; k < 4; ++k)
    {
        analyseBoucle[k].effacer();
        enveloppeEntree[k] = 0.0;
        enveloppeBoucle[k] = 0.0;
        gainBoucle[k] = 1.0;
    }
}

void ControleBoucles::amorcer(int mode)
{
    if (mode == Mode::chorus || mode == Mode::doubler)
    {
        enveloppeEntree[mode] = 0.0;
        enveloppeBoucle[mode] = 0.0;
    }
    else
    {
        analyseBoucle[mode] = analyseEntree;
        enveloppeBoucle[mode] = enveloppeEntree[mode];
    }
    gainBoucle[mode] = 1.0;
}

void ControleBoucles::suivreEntree(const double* niveaux, int taille, double* enveloppes)
{
    double e = enveloppeEntree[Mode::flanger];
    for (int i = 0; i < taille; ++i)
    {
        e = suivre(e, niveaux[i], coefAttaqueEntree, coefRelacheEntree);
        enveloppes[i] = e;
    }
    enveloppeEntree[Mode::flanger] = enveloppeEntree[Mode::phaser] = e;
}

void ControleBoucles::regler(int mode, Troncon& t, int taille, bool stereo, bool seule)
{
    Paire x[TRONCON];
    int rangs[TRONCON];
    int n = 0;
    if (seule)
        n = taille;
    else
        for (int r = 0; r < taille; ++r)
        {
            const Echantillon& s = t.echantillons[r];
            if (!s.actif[mode]) continue;
            x[n] = Paire{s.boucle[mode][0], stereo ? s.boucle[mode][1] : 0.0};
            rangs[n++] = r;
        }
    if (n == 0) return;
    double niveaux[TRONCON];
    const bool mesure = seule && mode == Mode::phaser;
    const double* m = mesure ? t.niveauxBoucle : niveaux;
    if (!mesure) noyaux->analytiqueBloc(analyseBoucle[mode], seule ? t.boucles : x, n, stereo, niveaux);
    double e = enveloppeBoucle[mode];
    double g = gainBoucle[mode];
    const auto pas = [&](int i, int r, double entree)
    {
        e = suivre(e, m[i], coefAttaqueBoucle, coefRelacheBoucle);
        const double cible = e <= 1e-12 ? 1.0 : std::min(1.0, 1.122 * entree / std::max(m[i], e));
        g += (cible - g) * (g > cible ? coefBaisseGain : coefHausseGain);
        t.echantillons[r].humide[mode][0] *= g;
        t.echantillons[r].humide[mode][1] *= g;
    };
    if (seule)
    {
        double entree = enveloppeEntree[Mode::flanger];
        for (int r = 0; r < taille; ++r)
        {
            entree = suivre(entree, t.niveaux[r], coefAttaqueEntree, coefRelacheEntree);
            t.enveloppes[r] = entree;
            pas(r, r, entree);
        }
        enveloppeEntree[Mode::flanger] = enveloppeEntree[Mode::phaser] = entree;
    }
    else
        for (int i = 0; i < n; ++i) pas(i, rangs[i], t.enveloppes[rangs[i]]);
    enveloppeBoucle[mode] = e;
    gainBoucle[mode] = g;
    enveloppeEntree[mode] = t.enveloppes[seule ? taille - 1 : rangs[n - 1]];
}

} // namespace modulation
