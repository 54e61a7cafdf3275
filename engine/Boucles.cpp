#include "engine/Moteur.h"

#include "engine/Interpolation.h"
#include "engine/Parametre.h"
#include "engine/Tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace modulation
{

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double SEUIL = 1e-30;

// lfoTriangle's scale: asin(0.97 sin x) spans +-1 / (2 NORME_TRIANGLE).
const double NORME_TRIANGLE = 1.0 / (2.0 * std::asin(0.97));

inline double borner01(double v)
{
    return v < 0.0 ? 0.0 : std::min(v, 1.0);
}

// The sweeps' steps between kernels take a sample's two sides at a time, each lane as the scalar rule.
// borner01 per lane. std::min(v, 1.0) is 1.0 < v ? 1.0 : v, which leaves v < 0 as it is: the lower
// bound can then test that minimum rather than v, a compiler's min and max of two registers.
inline Paire borner01(Paire v)
{
    const Paire m = tous(1.0) < v ? tous(1.0) : v;
    return m < tous(0.0) ? tous(0.0) : m;
}

// Angles of the LFO phases, sample i's left at 2 i and right at 2 i + 1 (0 in mono).
inline void angles(const double* phases, int taille, int cotes, double largeur, double* x)
{
    const Paire deuxPi = tous(2.0 * pi);
    const double decalage = 0.5 * largeur;
    if (cotes == 2)
        for (int i = 0; i < taille; ++i)
            rangerPaire(x + 2 * i, deuxPi * Paire{phases[i], phases[i] + decalage});
    else
        for (int i = 0; i < taille; ++i) rangerPaire(x + 2 * i, Paire{2.0 * pi * phases[i], 0.0});
}

// The sides that run, sample by sample: the right of each sample only in stereo.
inline void poserCotes(double* p, Paire v, int cotes)
{
    if (cotes == 2)
        rangerPaire(p, v);
    else
        p[0] = v[0];
}
} // namespace

// The rows of samples debut to taille of a stretch boucleSeule ran mode k through, for the general mix:
// its settings are the members' throughout.
void Moteur::rangeesSeule(Troncon& t, const float* gauche, const float* droite, int debut, int taille,
                          bool stereo, int k) const
{
    for (int r = debut; r < taille; ++r)
    {
        Echantillon& e = t.echantillons[r];
        e.entree[0] = gauche[r];
        e.entree[1] = stereo ? static_cast<double>(droite[r]) : 0.0;
        for (int m = 0; m < 4; ++m) e.actif[m] = modeActif[m];
        e.sec[k] = places.sec[k];
        e.effet[k] = places.effet[k];
        e.poids[k] = poids[k];
        e.gainSortie = lisseur.actuels.gainSortie;
    }
}

// traiterTroncon's per-sample pass over a stretch where nothing glides and the Flanger or the Phaser
// plays alone: the same values, without the tests that pick the calls (the Flanger's reads run ahead
// in runs, flangerSeul). The Phaser's loop level is measured here too. Only the wet pairs are kept per
// sample: the rest is the members' throughout (rangeesSeule). Returns the samples done: all of them,
// or none when another mode plays.
template <bool rechauffe>
int Moteur::boucleSeule(Troncon& t, const Paire* propres, int taille, bool stereo)
{
    if (modeActif[Mode::chorus] || modeActif[Mode::doubler] ||
        modeActif[Mode::flanger] == modeActif[Mode::phaser])
        return 0;
    const int k = modeActif[Mode::flanger] ? Mode::flanger : Mode::phaser;
    // The idle Flanger's lines take the stretch at once: the Phaser never reads them.
    if (rechauffe && k == Mode::phaser)
        for (int r = 0; r < taille; ++r)
        {
            const int i = (ecriture + r) & masque;
            boucleFlanger.ligne(0).ecrire(i, static_cast<float>(propres[r][0]));
            if (stereo) boucleFlanger.ligne(1).ecrire(i, static_cast<float>(propres[r][1]));
        }
    if (k == Mode::flanger)
    {
        flangerSeul(t, propres, taille, stereo);
        return taille;
    }
    for (int r = 0; r < taille; ++r)
    {
        const double pG = propres[r][0];
        const double pD = propres[r][1];
        Echantillon& e = t.echantillons[r];
        bouclePhaser.traiter(t.modulations.phaser[r], pG, pD,
                             lisseur.actuels.retour * lisseur.actuels.poidsMode[Mode::phaser], stereo,
                             e.humide[k]);
        // The loop's level, sample by sample: the stages wait on one another, and the analytic
        // filter fills the time they leave idle (measured faster than a run over the stretch).
        const double* entree = bouclePhaser.entree();
        t.niveauxBoucle[r] = controle.niveauBoucle(k, Paire{entree[0], stereo ? entree[1] : 0.0}, stereo);
        anneau.ecrire(ecriture, static_cast<float>(pG), static_cast<float>(pD));
        ecriture = (ecriture + 1) & masque;
    }
    return taille;
}

using Entiers = int __attribute__((vector_size(8)));

// boucleSeule's Flanger, each value as flanger() gives it. A sample reads nothing nearer than 16 samples
// before its own write: the samples of a run whose reads all lie before the run's first write read
// their lines together, the kernel's chains side by side rather than one read waiting on the next.
void Moteur::flangerSeul(Troncon& t, const Paire* propres, int taille, bool stereo)
{
    const double fb = lisseur.actuels.retour * lisseur.actuels.poidsMode[Mode::flanger];
    const int cotes = stereo ? 2 : 1;
    const int m = masque;
    const TableInterpolation& table = *interpolation;
    Ligne& ligneGauche = boucleFlanger.ligne(0);
    Ligne& ligneDroite = boucleFlanger.ligne(1);
    const double* lignes[2] = {ligneGauche.donnees(), ligneDroite.donnees()};
    int w = ecriture;
    Lecture lectures[2 * TRONCON];
    double lues[2 * TRONCON];
    // A whole delay reads its sample as it is: the kernel reads row 0 for it, overwritten after.
    int exactes[2 * TRONCON];
    double valeursExactes[2 * TRONCON];
    Paire u = {boucleFlanger.entree()[0], boucleFlanger.entree()[1]};
    for (int debut = 0; debut < taille;)
    {
        // Sample i of the run reads back from its delay's whole part less 15: before the run's first
        // write while that part is at least i + 16, always so for the first two samples.
        int n = 0;
        int k = 0;
        int nExactes = 0;
        Paire limite = tous(16.0);
        for (; debut + n < taille; ++n, limite += tous(1.0))
        {
            // Both sides' whole parts, rows and positions at once, each as rangee gives it (the left
            // twice in mono); std::min on the row is min on its exact double.
            const double(&delais)[2] = t.modulations.flanger[debut + n];
            const Paire d = stereo ? chargerPaire(delais) : tous(delais[0]);
            const MasquePaire court = d < limite;
            if (court[0] | court[1]) break;
            const Entiers entiers = __builtin_convertvector(d, Entiers);
            const Paire f = d - __builtin_convertvector(entiers, Paire);
            const Paire position = tous(RANGEES) * f;
            const Paire tronquee = __builtin_convertvector(__builtin_convertvector(position, Entiers), Paire);
            const Paire rangee = tous(RANGEES - 1.0) < tronquee ? tous(RANGEES - 1.0) : tronquee;
            const Entiers debuts = __builtin_convertvector(rangee, Entiers) * POINTS;
            const Paire tt = position - rangee;
            const Entiers departs = (w + n - 16 - entiers) & m;
            const MasquePaire entier = f == tous(0.0);
            for (int c = 0; c < cotes; ++c, ++k)
            {
                Lecture& l = lectures[k];
                l.n0 = table.valeurs + debuts[c];
                l.e = table.ecarts + debuts[c];
                l.t = tt[c];
                l.p = lignes[c] + departs[c];
                if (entier[c])
                {
                    exactes[nExactes] = k;
                    valeursExactes[nExactes++] = lignes[c][(departs[c] + 16) & m];
                }
            }
        }
        noyaux->lecturesUnCanal(lectures, k, lues);
        for (int j = 0; j < nExactes; ++j) lues[exactes[j]] = valeursExactes[j];
        for (int i = 0; i < n; ++i, w = (w + 1) & m)
        {
            const int r = debut + i;
            Echantillon& e = t.echantillons[r];
            if (stereo)
            {
                const Paire y = chargerPaire(lues + 2 * i);
                rangerPaire(e.humide[Mode::flanger], y);
                const Paire brut = propres[r] + tous(fb) * y;
                u = absolue(brut) <= tous(1e6) ? brut : tous(0.0);
                // Both sides rounded at once; tiny values as exact zeros.
                const MasquePaire infime = absolue(u) < tous(1e-20);
                const Paire ecrit =
                    reinterpret_cast<Paire>(reinterpret_cast<MasquePaire>(arrondiFloat(u)) & ~infime);
                ligneGauche.ecrireArrondi(w, ecrit[0]);
                ligneDroite.ecrireArrondi(w, ecrit[1]);
            }
            else
            {
                e.humide[Mode::flanger][0] = lues[i];
                e.humide[Mode::flanger][1] = 0.0;
                double v = propres[r][0] + fb * lues[i];
                if (!std::isfinite(v) || std::fabs(v) > 1e6) v = 0.0;
                u[0] = v;
                ligneGauche.ecrire(w, std::fabs(v) < 1e-20 ? 0.0f : static_cast<float>(v));
            }
            t.boucles[r] = stereo ? u : Paire{u[0], 0.0};
            anneau.ecrireArrondis(w, arrondiFloat(propres[r]));
        }
        debut += n;
    }
    boucleFlanger.poserEntree(u);
    ecriture = w;
}

template int Moteur::boucleSeule<true>(Troncon&, const Paire*, int, bool);
template int Moteur::boucleSeule<false>(Troncon&, const Paire*, int, bool);

// The sweep of each side that runs (the left only in mono) for `taille` LFO phases: at full width the
// right side runs half a cycle behind. Each stage runs over all the phases before the next, through
// the instruction set's kernels; the values are those of lfoTriangle, cosinusSouleve, exp2 and tan.
void Moteur::balayageFlanger(const double* phases, int taille, int cotes, double (*delais)[2])
{
    const double profondeur = borner01(lisseur.actuels.profondeur);
    const double plafond = static_cast<double>(masque - 64);
    // Sample i of side c at 2 i + c: one sample of both sides while gliding is one kernel call.
    const int n = 2 * taille;
    double x[2 * TRONCON];
    double y[2 * TRONCON];
    angles(phases, taille, cotes, lisseur.actuels.largeur, x);
    noyaux->sinus(x, y, n);
    for (int i = 0; i < n; i += 2) rangerPaire(y + i, chargerPaire(y + i) * tous(0.97));
    noyaux->arcsinus(y, x, n);
    for (int i = 0; i < n; i += 2)
    {
        const Paire b = borner01(chargerPaire(x + i) * tous(NORME_TRIANGLE) + tous(0.5));
        rangerPaire(x + i, (b - tous(0.5)) * tous(OCTAVES_FLANGER) * tous(profondeur));
    }
    noyaux->exp2(x, y, n);
    for (int i = 0; i < taille; ++i)
    {
        const Paire d =
            tous(CENTRE_FLANGER_MS) * chargerPaire(y + 2 * i) * tous(echantillonnage) / tous(1000.0);
        // std::min(d, plafond) is plafond < d ? plafond : d.
        const Paire borne = tous(plafond) < d ? tous(plafond) : d;
        poserCotes(delais[i], d < tous(DELAI_MIN) ? tous(DELAI_MIN) : borne, cotes);
    }
    for (int c = 0; c < cotes; ++c) derniersDelais[c] = delais[taille - 1][c];
}

void Moteur::balayagePhaser(const double* phases, int taille, int cotes, double (*coefs)[2])
{
    const double profondeur = borner01(lisseur.actuels.profondeur);
    const int n = 2 * taille;
    double x[2 * TRONCON];
    double y[2 * TRONCON];
    angles(phases, taille, cotes, lisseur.actuels.largeur, x);
    noyaux->cosinus(x, y, n);
    for (int i = 0; i < n; i += 2)
    {
        const Paire b = borner01(tous(0.5) - tous(0.5) * chargerPaire(y + i));
        rangerPaire(x + i, (b - tous(0.5)) * tous(OCTAVES_PHASER) * tous(profondeur));
    }
    noyaux->exp2(x, y, n);
    const Paire haut = tous(0.45 * echantillonnage);
    for (int i = 0; i < n; i += 2)
    {
        // std::min(a, haut) is haut < a ? haut : a; std::max(b, 10.0) is b < 10.0 ? 10.0 : b.
        const Paire a = tous(CENTRE_PHASER_HZ) * chargerPaire(y + i);
        const Paire b = haut < a ? haut : a;
        const Paire f = b < tous(10.0) ? tous(10.0) : b;
        rangerPaire(y + i, f);
        rangerPaire(x + i, tous(pi) * f / tous(echantillonnage));
    }
    for (int c = 0; c < cotes; ++c) derniersDelais[c] = y[2 * (taille - 1) + c];
    noyaux->tangente(x, y, n);
    for (int i = 0; i < taille; ++i)
    {
        const Paire t = chargerPaire(y + 2 * i);
        poserCotes(coefs[i], (t - tous(1.0)) / (t + tous(1.0)), cotes);
    }
}

} // namespace modulation
