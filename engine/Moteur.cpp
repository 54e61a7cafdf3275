#include "engine/Moteur.h"

#include "engine/Interpolation.h"
#include "engine/Modulations.h"
#include "engine/Parametre.h"
#include "engine/Tables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace modulation
{

namespace
{
// A setting within its parameter's range; a non-finite one is the parameter's default.
double propre(float v, parametre::Indice i)
{
    const Parametre& p = PARAMETRES[i];
    return std::clamp(std::isfinite(v) ? static_cast<double>(v) : p.defaut, p.minimum, p.maximum);
}

double sain(double x)
{
    return std::isfinite(x) ? x : 0.0;
}

// Soft limit of the wet signal: linear up to 0.9, then bending towards 0.988553 (-0.1 dBFS).
double limiter(double w)
{
    const double a = std::fabs(w);
    if (a <= 0.9) return w;
    const double v = 0.9 + 0.088553 * std::tanh((a - 0.9) / 0.088553);
    return w < 0.0 ? -v : v;
}

// The output as the host receives it. Finite input can still exceed the float range here (dry
// samples near the float limit times the output gain): those saturate at the largest float instead
// of becoming infinite. Infinite and NaN input passes as it came, and no value within range changes.
constexpr double PLAFOND_SORTIE = std::numeric_limits<float>::max();

double saturer(double y)
{
    return std::fabs(y) > PLAFOND_SORTIE && std::isfinite(y) ? std::copysign(PLAFOND_SORTIE, y) : y;
}

Paire saturer(Paire y)
{
    return Paire{saturer(y[0]), saturer(y[1])};
}

float enSortie(double y)
{
    return static_cast<float>(__builtin_expect(std::fabs(y) > PLAFOND_SORTIE, 0) ? saturer(y) : y);
}

// Whether a value of either pair is beyond the float range (NaN is not): one test for the four.
bool horsPlage(Paire a, Paire b)
{
    const Paire absA = absolue(a), absB = absolue(b);
    const Paire m = absA > absB ? absA : absB;
    return std::max(m[0], m[1]) > PLAFOND_SORTIE;
}
} // namespace

Moteur::Moteur()
{
    for (auto& a : affichage) a.store(0.0f, std::memory_order_relaxed);
}

void Moteur::preparer(double echantillonnageDemande, int, int)
{
    echantillonnage = (echantillonnageDemande > 0.0 && std::isfinite(echantillonnageDemande))
                          ? echantillonnageDemande
                          : 48000.0;

    tailleLigne = 1;
    while (tailleLigne < echantillonnage * 0.08 + 128.0) tailleLigne *= 2;
    masque = tailleLigne - 1;
    anneau.preparer(tailleLigne, 2);

    leLfo.preparer(echantillonnage);
    interpolation = &tablePartagee();
    noyaux = &noyauxPour(jeuImpose());
    boucleFlanger.preparer(tailleLigne, *noyaux, *interpolation);
    lfoTriangle(0.0); // its constant is set up here, not on the audio thread

    controle.preparer(echantillonnage, *noyaux);

    lisseur.preparer(echantillonnage, *noyaux);

    // Every derived quantity depends on echantillonnage: make the next majCoefficients recompute all of them.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    coefficientsDe = Lisses{};
    coefficientsDe.log2CoupeHaut = coefficientsDe.log2CoupeBas = coefficientsDe.largeur =
        coefficientsDe.melange = nan;
    coefficientsDe.desaccord = coefficientsDe.delaiChorus = nan;
    for (int i = 0; i < 4; ++i)
        coefficientsDe.gainVoix[i] = coefficientsDe.posVoix[i] = coefficientsDe.poidsMode[i] = nan;

    pret = true;
    remettreAZero();
}

void Moteur::remettreAZero()
{
    anneau.effacer();
    boucleFlanger.effacer();
    ecriture = 0;

    for (TonaliteVoix& t : tonalites) t.effacer();
    bouclePhaser.effacer();
    controle.effacer();

    leLfo.remettreAZero();

    derive.semer();

    enMouvement = false;
    premier = true;
}

void Moteur::cibler(const Reglages& r, bool stereo)
{
    Lisses& c = lisseur.cibles;

    if (r.sync)
        c.vitesse = vitesseTempo(r.tempo, r.note, tempsParMesure);
    else
        c.vitesse = propre(r.rate, parametre::rate);
    c.profondeur = propre(r.depth, parametre::depth) / 100.0;
    c.retour = propre(r.feedback, parametre::feedback) / 100.0;
    c.desaccord = propre(r.detune, parametre::detune);
    c.delaiChorus = propre(r.delaiChorus, parametre::delaiChorus) * echantillonnage / 1000.0;
    c.delaiDoubler = propre(r.delaiDoubler, parametre::delaiDoubler) * echantillonnage / 1000.0;
    c.largeur = stereo ? propre(r.largeur, parametre::largeur) / 100.0 : 0.0;
    c.log2CoupeHaut = std::log2(propre(r.coupeHaut, parametre::coupeHaut));
    c.log2CoupeBas = std::log2(propre(r.coupeBas, parametre::coupeBas));
    c.melange = propre(r.mix, parametre::mix) / 100.0;
    const double s = propre(r.sortie, parametre::sortie);
    c.gainSortie = s == 0.0 ? 1.0 : std::pow(10.0, s / 20.0);

    // Voices: a voice whose level goes to 0 fades out where it is; a silent one starts at its place.
    const int v = std::clamp(r.voix, 1, static_cast<int>(PARAMETRES[parametre::voix].maximum));
    for (int i = 0; i < 4; ++i)
    {
        const bool sonne = i < v;
        c.gainVoix[i] = sonne ? 1.0 : 0.0;
        c.posVoix[i] = sonne ? positionVoix(v, i) : lisseur.actuels.posVoix[i];
        if (lisseur.actuels.gainVoix[i] <= 0.0 && lisseur.etages.gainVoix[i] <= 0.0)
            lisseur.actuels.posVoix[i] = lisseur.etages.posVoix[i] = c.posVoix[i];
    }

    const int choisi = std::clamp(r.mode, 0, NOMBRE_MODES - 1);
    for (int k = 0; k < 4; ++k) c.poidsMode[k] = k == choisi ? 1.0 : 0.0;
    if (!modeActif[choisi])
    {
        modeActif[choisi] = true;
        amorcer(choisi);
    }
    if (premier)
        for (int k = 0; k < 4; ++k) modeActif[k] = k == choisi;
}

// A mode that starts again begins from a clean loop; the Flanger and Phaser take over what their
// input side already knows about the signal's level.
void Moteur::amorcer(int mode)
{
    if (mode == Mode::chorus || mode == Mode::doubler)
        tonalites[mode == Mode::chorus ? 0 : 1].effacer();
    else if (mode == Mode::phaser)
        bouclePhaser.effacer();
    controle.amorcer(mode);
}

// Sample r of a gliding stretch: its modes, and the per-sample pass pointed at its rows (enLignes),
// or for the last moving sample at the members, which hold its values already. Here, beside its one
// caller, so that it costs no call.
template <bool enLignes>
inline Moteur::Rangee Moteur::reprendre(int r)
{
    std::copy(std::begin(lisseur.actifs[r]), std::end(lisseur.actifs[r]), modeActif);
    // The Flanger's and Phaser's loops read the current values themselves.
    if (!enLignes || modeActif[Mode::flanger] || modeActif[Mode::phaser]) lisseur.actuels = lisseur.lisses[r];
    // Returned from these locals: read back from the members just written, the pointers would wait
    // for their stores.
    const Rangee lue =
        enLignes ? rangeeDe(r) : Rangee{&lisseur.actuels, &places, &filtreHaut, &filtreBas, 0.0};
    const Lisses& a = *lue.lisses;
    lus = lue.lisses;
    placesLues = lue.places;
    hautLu = lue.haut;
    basLu = lue.bas;
    if (!(lisseur.voixFixes && lisseur.modesFixes && lisseur.deriveFixe)) majLigne(a);
    return {lue.lisses, lue.places, lue.haut, lue.bas, normeVoix};
}

// A mode alone through a stretch, wet pair `humides[r]` against the input still in gauche and droite
// (null in mono): the output as the general mix below gives it for a single mode.
void Moteur::sortirSeule(int mode, const Paire* humides, float* gauche, float* droite, int taille,
                         const Rangee* rangees, int pas) const
{
    for (int r = 0; r < taille; ++r)
    {
        const Rangee& rg = rangees[r * pas];
        const double sec = rg.places->sec[mode];
        const double effet = rg.places->effet[mode];
        const double gain = rg.lisses->gainSortie;
        double sortieG =
            sec * static_cast<double>(gauche[r]) + (effet > 0.0 ? effet * limiter(humides[r][0]) : 0.0);
        double sortieD = sec * (droite != nullptr ? static_cast<double>(droite[r]) : 0.0) +
                         (effet > 0.0 ? effet * limiter(humides[r][1]) : 0.0);
        if (gain != 1.0)
        {
            sortieG *= gain;
            sortieD *= gain;
        }
        gauche[r] = enSortie(sortieG);
        if (droite != nullptr) droite[r] = enSortie(sortieD);
    }
}

// What the passes of one stretch share, handed to each by value so that its fields stay in registers
// (through a reference, every store of the pass could change them).
struct Moteur::Passage
{
    float* gauche;
    float* droite;        // null in mono
    const Paire* propres; // the input as the modes take it: non-finite samples as silence
    const double* phases; // the LFO's phase at each sample
    int taille;
    int glissants; // samples whose values glide, 0 when steady
    bool stereo;
    bool suivi;          // the input's level is followed: the Flanger or the Phaser runs or warms up
    bool seulChorus;     // the Chorus alone as the stretch began
    bool chorusEnAvance; // a gliding Chorus alone whose delays were worked out ahead
};

// A stretch of at most TRONCON samples. Which path runs, and why:
//   - every stretch: the input made clean and, when the Flanger or the Phaser follows it (or warms
//     up), its level; while values glide, their smoothing over the whole stretch (glisser); the LFO's
//     phases for every sample;
//   - steady: each active mode's modulation runs ahead for the whole stretch (modulerEnAvance),
//     where its long chains of dependent operations overlap from sample to sample; gliding, only a
//     Chorus alone with the same voices throughout does so, from each sample's rows;
//   - Chorus or Doubler alone with its modulation ahead: the voices go through the stretch in passes
//     and are mixed straight to the output (voixSeules); nothing else runs;
//   - a steady Flanger or Phaser alone: its own per-sample pass without the tests that pick the
//     calls (boucleSeule);
//   - anything else (modes crossfading, a gliding Flanger, Phaser or Doubler, a Chorus whose voices
//     change): the general pass, every active mode sample by sample (passeModes);
//   - after either of those two: the level control of the Flanger's and Phaser's output
//     (reglerBoucles), then the mix (melangerTroncon): one mode through the whole stretch two samples
//     at a time while its wet values stay linear, the rest sample by sample.
// The loop gain scales only the wet output, never what re-enters the loop, so it can trail the loop
// by a few samples without changing a single value.
template <bool rechauffe>
void Moteur::traiterTroncon(Troncon& t, float* gauche, float* droite, int taille, bool stereo)
{
    Paire propres[TRONCON];
    for (int i = 0; i < taille; ++i) propres[i] = Paire{sain(gauche[i]), stereo ? sain(droite[i]) : 0.0};
    Passage p;
    p.gauche = gauche;
    p.droite = droite;
    p.propres = propres;
    p.taille = taille;
    p.stereo = stereo;
    p.suivi = rechauffe || modeActif[Mode::flanger] || modeActif[Mode::phaser];
    if (p.suivi) controle.analyserEntree(propres, taille, stereo, t.niveaux);
    p.seulChorus = modeActif[Mode::chorus] && !modeActif[Mode::flanger] && !modeActif[Mode::phaser] &&
                   !modeActif[Mode::doubler];
    p.glissants = enMouvement ? glisser(taille) : 0;
    // While values glide, each sample's phase steps at its own speed.
    double phases[TRONCON];
    leLfo.avancer(phases, taille, lisseur.actuels.vitesse, &lisseur.lisses[0].vitesse,
                  sizeof(Lisses) / sizeof(double), p.glissants);
    p.phases = phases;
    p.chorusEnAvance = modulerEnAvance(t, p);

    const int seules = voixSeulesPour(p);
    if (seules >= 0)
    {
        voixSeules<rechauffe>(seules, t, p);
        return;
    }
    const int faits = p.glissants == 0 && p.suivi ? boucleSeule<rechauffe>(t, p.propres, taille, stereo) : 0;
    passeModes<rechauffe>(t, p, faits);
    const int seule = reglerBoucles<rechauffe>(t, p, faits);
    melangerTroncon(t, p, seule);
}

// Steady, each active mode's modulation for the whole stretch; gliding, a Chorus alone with the same
// voices throughout from each sample's centres and amplitudes. The others follow the glide sample by
// sample, and the last delays shown are written in the same order as ever.
// Returns whether that Chorus ran ahead.
__attribute__((always_inline)) inline bool Moteur::modulerEnAvance(Troncon& t, Passage p)
{
    const int cotes = p.stereo ? 2 : 1;
    Modulations& m = t.modulations;
    if (p.glissants == 0)
    {
        if (modeActif[Mode::doubler]) delaisDoubler(p.taille, m.doubler);
        if (modeActif[Mode::chorus])
            delaisChorus(p.phases, p.taille, m.chorus, &centreChorus, &amplitudeChorus, 0);
        if (modeActif[Mode::flanger]) balayageFlanger(p.phases, p.taille, cotes, m.flanger);
        if (modeActif[Mode::phaser]) balayagePhaser(p.phases, p.taille, cotes, m.phaser);
    }
    const bool chorusEnAvance =
        p.glissants > 0 && p.seulChorus && modeActif[Mode::chorus] && memesVoixSonnent(p.glissants);
    if (chorusEnAvance)
        delaisChorus(p.phases, p.taille, m.chorus, glissement.centresChorus, glissement.amplitudesChorus, 1);
    return chorusEnAvance;
}

// The mode that goes through the stretch in voice passes: Chorus or Doubler alone, steady, or the
// Chorus gliding with its delays worked out ahead; -1 for the other paths.
__attribute__((always_inline)) inline int Moteur::voixSeulesPour(Passage p) const
{
    if (p.glissants > 0) return p.chorusEnAvance ? Mode::chorus : -1;
    const bool seulDoubler = modeActif[Mode::doubler] && !modeActif[Mode::chorus] &&
                             !modeActif[Mode::flanger] && !modeActif[Mode::phaser];
    return p.seulChorus ? Mode::chorus : seulDoubler ? Mode::doubler : -1;
}

// Each sample's values for the voice passes: the moving samples' rows, where reprendre points, then
// the members. Returns the step between samples' rows: 0 while steady (one row for all).
__attribute__((always_inline)) inline int Moteur::rangeesVoix(Passage p, Rangee* rangees)
{
    if (p.glissants == 0)
    {
        rangees[0] = rangeeLue();
        return 0;
    }
    // With no family worked out sample by sample, a moving sample but the last only points.
    const bool pointer = lisseur.voixFixes && lisseur.modesFixes && lisseur.deriveFixe;
    for (int r = 0; r < p.glissants - 1; ++r) rangees[r] = pointer ? rangeeDe(r) : reprendre<true>(r);
    const Rangee derniere = reprendre<false>(p.glissants - 1);
    for (int r = p.glissants - 1; r < p.taille; ++r) rangees[r] = derniere;
    return 1;
}

// Chorus or Doubler alone through the stretch in passes. The ring takes the whole stretch first: a
// read reaches no nearer than two samples back, and what is written ahead stops well short of the
// oldest tap.
template <bool rechauffe>
__attribute__((always_inline)) inline void Moteur::voixSeules(int mode, Troncon& t, Passage p)
{
    Rangee rangees[TRONCON];
    const int pas = rangeesVoix(p, rangees);
    const int debut = ecriture;
    for (int r = 0; r < p.taille; ++r)
    {
        const double pG = p.propres[r][0];
        const double pD = p.propres[r][1];
        if (rechauffe) boucleFlanger.rechauffer(ecriture, pG, pD, p.stereo);
        anneau.ecrire(ecriture, static_cast<float>(pG), static_cast<float>(pD));
        ecriture = (ecriture + 1) & masque;
    }
    const bool doubler = mode == Mode::doubler;
    const double(*delais)[4] = doubler ? t.modulations.doubler : t.modulations.chorus;
    Paire humides[TRONCON];
    if (p.stereo)
        voixTroncon<2>(doubler, delais, debut, p.taille, rangees, pas, humides);
    else
        voixTroncon<1>(doubler, delais, debut, p.taille, rangees, pas, humides);
    sortirSeule(mode, humides, p.gauche, p.droite, p.taille, rangees, pas);
    if (p.suivi)
    {
        controle.suivreEntree(t.niveaux, p.taille, t.enveloppes);
        controle.poserEntree(t.enveloppes[p.taille - 1]);
    }
}

// One sample of the general pass: the modes' modulation where it did not run ahead, then each active
// mode's wet pair and what the mix takes from it. The moving samples but the last read their rows
// where reprendre points (enLignes); the others read the members, which hold the last moving
// sample's values, as a steady stretch does.
template <bool rechauffe, bool enLignes>
__attribute__((always_inline)) inline void Moteur::echantillonModes(Troncon& t, Passage p, int r)
{
    if (enLignes || r < p.glissants) reprendre<enLignes>(r);
    if (p.glissants > 0)
    {
        const int cotes = p.stereo ? 2 : 1;
        Modulations& m = t.modulations;
        if (modeActif[Mode::doubler]) delaisDoubler(1, m.doubler + r);
        if (modeActif[Mode::chorus] && !p.chorusEnAvance)
            delaisChorus(p.phases + r, 1, m.chorus + r, glissement.centresChorus + r,
                         glissement.amplitudesChorus + r, 0);
        if (modeActif[Mode::flanger]) balayageFlanger(p.phases + r, 1, cotes, m.flanger + r);
        if (modeActif[Mode::phaser]) balayagePhaser(p.phases + r, 1, cotes, m.phaser + r);
    }

    Echantillon& e = t.echantillons[r];
    const double pG = p.propres[r][0];
    const double pD = p.propres[r][1];
    e.entree[0] = p.gauche[r];
    e.entree[1] = p.stereo ? static_cast<double>(p.droite[r]) : 0.0;
    for (int k = 0; k < 4; ++k)
    {
        e.actif[k] = modeActif[k];
        if (!modeActif[k])
        {
            if (rechauffe && k == Mode::flanger) boucleFlanger.rechauffer(ecriture, pG, pD, p.stereo);
            continue;
        }
        humideMode(k, t.modulations, r, pG, pD, p.stereo, e.humide[k]);
        if (k == Mode::flanger || k == Mode::phaser)
        {
            const double* entree = k == Mode::flanger ? boucleFlanger.entree() : bouclePhaser.entree();
            e.boucle[k][0] = entree[0];
            e.boucle[k][1] = entree[1];
        }
        const Places& pl = enLignes ? *placesLues : places;
        e.sec[k] = pl.sec[k];
        e.effet[k] = pl.effet[k];
        e.poids[k] = poids[k];
    }
    e.gainSortie = enLignes ? lus->gainSortie : lisseur.actuels.gainSortie;

    anneau.ecrire(ecriture, static_cast<float>(pG), static_cast<float>(pD));
    ecriture = (ecriture + 1) & masque;
}

// Mode k's wet pair for sample r of the general pass, whose clean input is pG and pD.
__attribute__((always_inline)) inline void Moteur::humideMode(int k, const Modulations& m, int r, double pG,
                                                              double pD, bool stereo, double (&w)[2])
{
    switch (k)
    {
    case Mode::chorus:
        if (stereo)
            voix<2>(false, m.chorus[r], w[0], w[1]);
        else
            voix<1>(false, m.chorus[r], w[0], w[1]);
        break;
    case Mode::flanger:
        boucleFlanger.traiter(ecriture, m.flanger[r], pG, pD,
                              lisseur.actuels.retour * lisseur.actuels.poidsMode[Mode::flanger], stereo, w);
        break;
    case Mode::phaser:
        bouclePhaser.traiter(m.phaser[r], pG, pD,
                             lisseur.actuels.retour * lisseur.actuels.poidsMode[Mode::phaser], stereo, w);
        break;
    default: // Mode::doubler
        if (stereo)
            voix<2>(true, m.doubler[r], w[0], w[1]);
        else
            voix<1>(true, m.doubler[r], w[0], w[1]);
        break;
    }
}

// The general pass over the samples boucleSeule left (faits of them done).
template <bool rechauffe>
__attribute__((always_inline)) inline void Moteur::passeModes(Troncon& t, Passage p, int faits)
{
    const int finLignes = std::max(p.glissants - 1, 0);
    for (int r = faits; r < finLignes; ++r) echantillonModes<rechauffe, true>(t, p, r);
    for (int r = std::max(faits, finLignes); r < p.taille; ++r) echantillonModes<rechauffe, false>(t, p, r);
}

// The input follower's recursion, which nothing reads before, runs here: within the loop level
// control of a Flanger or Phaser that played the whole stretch alone, otherwise by itself. Returns
// that mode, or -1.
template <bool rechauffe>
__attribute__((always_inline)) inline int Moteur::reglerBoucles(Troncon& t, Passage p, int faits)
{
    const int taille = p.taille;
    const int seule = faits == taille ? (modeActif[Mode::flanger] ? Mode::flanger : Mode::phaser) : -1;
    if (p.suivi && seule < 0) controle.suivreEntree(t.niveaux, taille, t.enveloppes);
    // In boucleSeule's stretches the other of the two never ran: its control has nothing to do.
    if (seule >= 0)
        controle.regler(seule, t, taille, p.stereo, true);
    else
        for (int k = Mode::flanger; k <= Mode::phaser; ++k) controle.regler(k, t, taille, p.stereo, false);
    if (rechauffe || modeActif[Mode::flanger] || modeActif[Mode::phaser])
        controle.poserEntree(t.enveloppes[taille - 1]);
    return seule;
}

// Mostly one mode plays through the whole stretch: its output is then y alone, two samples at a time,
// each rounded as the general mix rounds it. Samples whose wet value the limiter bends, or whose set
// of modes differs, go through the general mix (boucleSeule's stretches keep one set throughout).
// `seule` is the mode boucleSeule ran, or -1.
__attribute__((always_inline)) inline void Moteur::melangerTroncon(Troncon& t, Passage p, int seule)
{
    int seul = seule;
    if (seul < 0)
        for (int k = 0; k < 4; ++k)
            if (t.echantillons[0].actif[k]) seul = seul < 0 ? k : 4;
    int r0 = 0;
    if (seule >= 0)
    {
        r0 = melangerPaires<true>(t, p, seul);
        if (r0 < p.taille) rangeesSeule(t, p.gauche, p.droite, r0, p.taille, p.stereo, seule);
    }
    else if (seul >= 0 && seul < 4)
        r0 = melangerPaires<false>(t, p, seul);
    melangerModes(t, p, r0);
}

// Mode `seul` alone, pairs of samples from the first while their wet values stay linear; returns
// where it stopped. A stretch boucleSeule ran (enMembres) keeps its settings and input in the members
// and the channels rather than in its rows.
template <bool enMembres>
__attribute__((always_inline)) inline int Moteur::melangerPaires(const Troncon& t, Passage p, int seul)
{
    float* gauche = p.gauche;
    float* droite = p.droite;
    const auto seulActif = [&](const Echantillon& e)
    { return e.actif[seul] && e.actif[0] + e.actif[1] + e.actif[2] + e.actif[3] == 1; };
    const Paire coude = {0.9, 0.9};
    const Paire zero = {0.0, 0.0};
    int r0 = 0;
    for (; r0 + 2 <= p.taille; r0 += 2)
    {
        const Echantillon& a = t.echantillons[r0];
        const Echantillon& b = t.echantillons[r0 + 1];
        if (!enMembres && (!seulActif(a) || !seulActif(b))) break;
        const Paire secs = enMembres ? tous(places.sec[seul]) : Paire{a.sec[seul], b.sec[seul]};
        const Paire effets = enMembres ? tous(places.effet[seul]) : Paire{a.effet[seul], b.effet[seul]};
        const Paire gain = enMembres ? tous(lisseur.actuels.gainSortie) : Paire{a.gainSortie, b.gainSortie};
        const Paire humideG = {a.humide[seul][0], b.humide[seul][0]};
        const Paire humideD = {a.humide[seul][1], b.humide[seul][1]};
        const MasquePaire lineaire = (absolue(humideG) <= coude) & (absolue(humideD) <= coude);
        if (!(lineaire[0] && lineaire[1])) break;
        const MasquePaire mouille = effets > zero;
        const Paire partG =
            reinterpret_cast<Paire>(reinterpret_cast<MasquePaire>(effets * humideG) & mouille);
        const Paire partD =
            reinterpret_cast<Paire>(reinterpret_cast<MasquePaire>(effets * humideD) & mouille);
        const Paire entreeG = enMembres ? Paire{gauche[r0], gauche[r0 + 1]} : Paire{a.entree[0], b.entree[0]};
        const Paire entreeD = enMembres ? (p.stereo ? Paire{droite[r0], droite[r0 + 1]} : zero)
                                        : Paire{a.entree[1], b.entree[1]};
        Paire sortieG = secs * entreeG + partG;
        Paire sortieD = secs * entreeD + partD;
        // A gain of exactly 1 leaves a value as it is, as the general mix's test does.
        sortieG *= gain;
        sortieD *= gain;
        if (__builtin_expect(horsPlage(sortieG, sortieD), 0))
        {
            sortieG = saturer(sortieG);
            sortieD = saturer(sortieD);
        }
        gauche[r0] = static_cast<float>(sortieG[0]);
        gauche[r0 + 1] = static_cast<float>(sortieG[1]);
        if (p.stereo)
        {
            droite[r0] = static_cast<float>(sortieD[0]);
            droite[r0 + 1] = static_cast<float>(sortieD[1]);
        }
    }
    return r0;
}

// The general mix from sample r0 on: each active mode's dry and limited wet parts, weighted while
// modes crossfade, then the output gain.
__attribute__((always_inline)) inline void Moteur::melangerModes(const Troncon& t, Passage p, int r0)
{
    for (int r = r0; r < p.taille; ++r)
    {
        const Echantillon& e = t.echantillons[r];
        const int actifs = e.actif[0] + e.actif[1] + e.actif[2] + e.actif[3];
        double sortieG = 0.0;
        double sortieD = 0.0;
        for (int k = 0; k < 4; ++k)
        {
            if (!e.actif[k]) continue;
            const double yG =
                e.sec[k] * e.entree[0] + (e.effet[k] > 0.0 ? e.effet[k] * limiter(e.humide[k][0]) : 0.0);
            const double yD =
                e.sec[k] * e.entree[1] + (e.effet[k] > 0.0 ? e.effet[k] * limiter(e.humide[k][1]) : 0.0);
            if (actifs >= 2)
            {
                sortieG += e.poids[k] * yG;
                sortieD += e.poids[k] * yD;
            }
            else
            {
                sortieG = yG;
                sortieD = yD;
            }
        }
        if (e.gainSortie != 1.0)
        {
            sortieG *= e.gainSortie;
            sortieD *= e.gainSortie;
        }
        p.gauche[r] = enSortie(sortieG);
        if (p.stereo) p.droite[r] = enSortie(sortieD);
    }
}

void Moteur::traiter(float* const* canaux, int nCanaux, int n, const Reglages& reglages,
                     const Transport* transport)
{
    traiterAvec<true>(canaux, nCanaux, n, reglages, transport);
}

template <bool rechauffe>
void Moteur::traiterAvec(float* const* canaux, int nCanaux, int n, const Reglages& reglages,
                         const Transport* transport)
{
    if (n < 1 || !pret || canaux == nullptr || canaux[0] == nullptr) return;
    const bool stereo = nCanaux >= 2 && canaux[1] != nullptr;

    const bool mesureValide =
        transport != nullptr && std::isfinite(transport->tempsParMesure) && transport->tempsParMesure > 0.25;
    tempsParMesure = mesureValide ? transport->tempsParMesure : 4.0;

    cibler(reglages, stereo);
    if (premier) lisseur.demarrer();
    enMouvement = lisseur.enMouvement();
    if (premier) majCoefficients();
    leLfo.verrouiller(reglages, transport, n, tempsParMesure, premier);
    premier = false;

    float* gauche = canaux[0];
    float* droite = stereo ? canaux[1] : nullptr;
    for (int debut = 0; debut < n; debut += TRONCON)
        traiterTroncon<rechauffe>(troncon, gauche + debut, stereo ? droite + debut : nullptr,
                                  std::min(TRONCON, n - debut), stereo);

    leLfo.publier(lisseur.actuels.vitesse);
    const int m = std::clamp(reglages.mode, 0, NOMBRE_MODES - 1);
    for (int i = 0; i < 4; ++i)
    {
        const double valeur =
            m == Mode::phaser ? derniersDelais[i] : derniersDelais[i] * 1000.0 / echantillonnage;
        affichage[i].store(static_cast<float>(valeur), std::memory_order_relaxed);
    }
}

// Without the warm-up: for the benchmark alone (BancSansRechauffe).
template void Moteur::traiterAvec<false>(float* const*, int, int, const Reglages&, const Transport*);

} // namespace modulation
