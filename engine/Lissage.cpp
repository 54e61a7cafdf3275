#include "engine/Lissage.h"

#include "engine/Noyaux.h"
#include "engine/Paire.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace modulation
{

bool memes(const Lisses& a, const Lisses& b)
{
    return a.vitesse == b.vitesse && a.profondeur == b.profondeur && a.retour == b.retour &&
           a.desaccord == b.desaccord && a.delaiChorus == b.delaiChorus && a.delaiDoubler == b.delaiDoubler &&
           a.largeur == b.largeur && a.log2CoupeHaut == b.log2CoupeHaut && a.log2CoupeBas == b.log2CoupeBas &&
           a.melange == b.melange && a.gainSortie == b.gainSortie && egaux(a.gainVoix, b.gainVoix, 4) &&
           egaux(a.posVoix, b.posVoix, 4) && egaux(a.poidsMode, b.poidsMode, 4);
}

void Lisseur::preparer(double echantillonnage, const Noyaux& noyauxChoisis)
{
    noyaux = &noyauxChoisis;
    tempsLissage = std::max(tempsLissage, 0.0);
    if (tempsLissage > 0.0)
    {
        coefLissage = 1.0 - std::exp(-2.0 / (tempsLissage * echantillonnage));
        coefDelai = 1.0 - std::exp(-1.0 / (0.02 * echantillonnage));
        coefProfondeur = 1.0 - std::exp(-2.0 / (0.1 * echantillonnage));
        pasModes = 1.0 / (0.04 * echantillonnage);
    }
    else
    {
        coefLissage = coefDelai = coefProfondeur = pasModes = 1.0;
    }
}

// Each value's recursion runs in time over the stretch, every sample's values kept. A value at its
// target stays there, so the samples that move are counted afterwards.
int Lisseur::glisser(int taille, bool (&modeActif)[4])
{
    // Families at their targets from the start stay there: the engine leaves their checks out.
    voixFixes = egaux(etages.gainVoix, cibles.gainVoix, 4) && egaux(actuels.gainVoix, cibles.gainVoix, 4);
    modesFixes =
        egaux(etages.poidsMode, cibles.poidsMode, 4) && egaux(actuels.poidsMode, cibles.poidsMode, 4);
    deriveFixe = etages.desaccord == cibles.desaccord && actuels.desaccord == cibles.desaccord &&
                 etages.delaiDoubler == cibles.delaiDoubler && actuels.delaiDoubler == cibles.delaiDoubler;

    int bougent = lisserValeurs(taille);
    bougent = std::max(bougent, lisserDelai(taille, cibles.delaiChorus, etages.delaiChorus,
                                            actuels.delaiChorus, &Lisses::delaiChorus));
    bougent = std::max(bougent, lisserDelai(taille, cibles.delaiDoubler, etages.delaiDoubler,
                                            actuels.delaiDoubler, &Lisses::delaiDoubler));
    if (modesFixes)
        poserModes(taille, modeActif);
    else
        bougent = std::max(bougent, lisserModes(taille, modeActif));
    return bougent;
}

// The values up to posVoix[3] through the instruction set's kernel, into the stretch's rows. The two
// delays and the first mode weight follow their own rules (lisserDelai, lisserModes); their lanes sit
// still at 0 meanwhile. Returns how many samples left some value off its target.
__attribute__((always_inline)) inline int Lisseur::lisserValeurs(int taille)
{
    static_assert(sizeof(Lisses) == 23 * sizeof(double), "Lisses is an array of 23 doubles");
    constexpr int ecart = sizeof(Lisses) / sizeof(double);
    constexpr int delaiChorus = offsetof(Lisses, delaiChorus) / sizeof(double);
    constexpr int delaiDoubler = offsetof(Lisses, delaiDoubler) / sizeof(double);
    constexpr int poidsMode = offsetof(Lisses, poidsMode) / sizeof(double);
    constexpr int n = poidsMode + 1;
    double ciblesNoyau[n];
    double etagesNoyau[n];
    double actuelsNoyau[n];
    std::memcpy(ciblesNoyau, &cibles.vitesse, sizeof ciblesNoyau);
    std::memcpy(etagesNoyau, &etages.vitesse, sizeof etagesNoyau);
    std::memcpy(actuelsNoyau, &actuels.vitesse, sizeof actuelsNoyau);
    for (int i : {delaiChorus, delaiDoubler, poidsMode})
        ciblesNoyau[i] = etagesNoyau[i] = actuelsNoyau[i] = 0.0;
    double coefs[n];
    std::fill(std::begin(coefs), std::end(coefs), coefLissage);
    coefs[offsetof(Lisses, profondeur) / sizeof(double)] = coefProfondeur;
    const int bougent =
        noyaux->lisser(ciblesNoyau, etagesNoyau, actuelsNoyau, coefs, n, taille, &lisses[0].vitesse, ecart);
    for (int i = 0; i < poidsMode; ++i)
    {
        if (i == delaiChorus || i == delaiDoubler) continue;
        (&etages.vitesse)[i] = etagesNoyau[i];
        (&actuels.vitesse)[i] = actuelsNoyau[i];
    }
    return bougent;
}

// One delay over the stretch, into each row's `valeur`. Delays glide at most 0.03 samples per
// sample, so the pitch never bends by more than 3 %. Returns how many samples left it off its target.
__attribute__((always_inline)) inline int Lisseur::lisserDelai(int taille, double cible, double& etage,
                                                               double& actuel, double Lisses::*valeur)
{
    if (etage == cible && actuel == cible)
    {
        // Each step would snap both stages to the target.
        for (int r = 0; r < taille; ++r) lisses[r].*valeur = cible;
        etage = actuel = cible;
        return 0;
    }
    const bool limite = tempsLissage > 0.0;
    // The snaps come once per glide and then hold: predicted branches, beside the chains.
    const auto pasDelai = [&](double& e, double& a)
    {
        double pas = cible - e;
        if (limite) pas = std::clamp(pas, -0.03, 0.03);
        e += pas;
        if (__builtin_expect(std::fabs(cible - e) < 1e-9, 0))
        {
            e = cible;
            __asm__ volatile("" : "+x"(e)); // branches, not selects in the chains
        }
        a += (e - a) * coefDelai;
        if (__builtin_expect(e == cible && std::fabs(cible - a) < 1e-5, 0))
        {
            a = cible;
            __asm__ volatile("" : "+x"(a));
        }
    };
    const double etageDepart = etage;
    const double actuelDepart = actuel;
    // In locals: the rows' stores would otherwise send both stages through memory every step.
    double e = etage;
    double a = actuel;
    // Once both stages hold the target, every later step gives its exact value.
    int r = 0;
    for (; r < taille && !(e == cible && a == cible); ++r)
    {
        pasDelai(e, a);
        lisses[r].*valeur = a;
    }
    if (r < taille) e = a = cible;
    for (; r < taille; ++r) lisses[r].*valeur = cible;
    etage = e;
    actuel = a;
    // Off its target after the last step, it was off at every step; when it arrived, which is once
    // per glide, the steps are taken again to count those before.
    if (!(etage == cible && actuel == cible)) return taille;
    int bougent = 0;
    e = etageDepart;
    a = actuelDepart;
    for (int pas = 1; pas <= taille && !(e == cible && a == cible); ++pas)
    {
        pasDelai(e, a);
        if (!(e == cible && a == cible)) bougent = std::max(bougent, pas);
    }
    return bougent;
}

// Every mode weight at its target throughout: each step gives every mode its target itself, and a
// mode at 0 stops.
__attribute__((always_inline)) inline void Lisseur::poserModes(int taille, bool (&modeActif)[4])
{
    for (int k = 0; k < 4; ++k)
    {
        if (cibles.poidsMode[k] <= 0.0) modeActif[k] = false;
        actuels.poidsMode[k] = etages.poidsMode[k] = cibles.poidsMode[k];
    }
    const Paire poids01 = chargerPaire(cibles.poidsMode);
    const Paire poids23 = chargerPaire(cibles.poidsMode + 2);
    for (int r = 0; r < taille; ++r)
    {
        rangerPaire(lisses[r].poidsMode, poids01);
        rangerPaire(lisses[r].poidsMode + 2, poids23);
        std::memcpy(actifs[r], modeActif, sizeof modeActif);
    }
}

// The mode weights while modes crossfade: each moves by pasModes a sample towards its target, and a
// mode whose weight reaches 0 stops there. Returns how many samples left some weight off its target.
__attribute__((always_inline)) inline int Lisseur::lisserModes(int taille, bool (&modeActif)[4])
{
    int bougent = 0;
    for (int k = 0; k < 4; ++k)
    {
        const double cible = cibles.poidsMode[k];
        double p = actuels.poidsMode[k];
        bool actif = modeActif[k];
        if (p == cible && etages.poidsMode[k] == cible)
        {
            // Each step gives the target itself.
            if (cible <= 0.0) actif = false;
            for (int r = 0; r < taille; ++r)
            {
                lisses[r].poidsMode[k] = cible;
                actifs[r][k] = actif;
            }
            actuels.poidsMode[k] = etages.poidsMode[k] = cible;
            modeActif[k] = actif;
            continue;
        }
        for (int r = 0; r < taille; ++r)
        {
            p = p < cible ? std::min(p + pasModes, cible) : std::max(p - pasModes, cible);
            if (cible <= 0.0 && p <= 0.0) actif = false;
            lisses[r].poidsMode[k] = p;
            actifs[r][k] = actif;
            if (!(p == cible)) bougent = std::max(bougent, r + 1);
        }
        actuels.poidsMode[k] = etages.poidsMode[k] = p;
        modeActif[k] = actif;
    }
    return bougent;
}

} // namespace modulation
