// What the signal path derives from the smoothed values, worked out again only when those moved:
// filter coefficients, the voices' places and the mix law, the voices' norm, the modes' weights, the
// Doubler's drift and the Chorus voices' centres and swings.
#include "engine/Moteur.h"

#include "engine/Noyaux.h"

#include "engine/Parametre.h"
#include "engine/Tables.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace modulation
{

namespace
{
constexpr double pi = 3.141592653589793;
const double LOG2_MAX = std::log2(20000.0); // the high cut's off position

void placer(Places& p, int i, double u, double cosinus, double sinus)
{
    p.lectureGauche[i] = (1.0 - u) / 2.0;
    p.lectureDroite[i] = (1.0 + u) / 2.0;
    p.panGauche[i] = cosinus;
    p.panDroite[i] = sinus;
}

// Chorus and Doubler: constant power. Flanger and Phaser: linear, 50 % gives the deepest notches.
void melanger(Places& p, double x, double cosinus, double sinus)
{
    const double secVoix = x >= 1.0 ? 0.0 : cosinus;
    const double effetVoix = x <= 0.0 ? 0.0 : sinus;
    p.sec[Mode::chorus] = p.sec[Mode::doubler] = secVoix;
    p.effet[Mode::chorus] = p.effet[Mode::doubler] = effetVoix;
    p.sec[Mode::flanger] = p.sec[Mode::phaser] = 1.0 - x;
    p.effet[Mode::flanger] = p.effet[Mode::phaser] = x;
}

} // namespace

// A gliding stretch: the smoothing of every sample, then what the kernels derive from the values of
// the samples that moved, all of them in one call per kernel. The samples that move run up to and
// including the first one after which every value sits at its target. Returns how many moved.
int Moteur::glisser(int taille)
{
    const int bougent = lisseur.glisser(taille, modeActif);
    enMouvement = bougent >= taille;
    const int m = std::min(taille, bougent + 1);
    coupesGlissement(m);
    placesGlissement(m);
    voixChorusGlissement(m, taille);
    glissement.glissants = m;
    return m;
}

// The families glisser leaves out, for one sample of a gliding stretch (reprendre), in the order
// majCoefficients runs them; the drift's steps follow the takes sample by sample. A family at its
// targets all through the stretch was last worked out from these very values (by majCoefficients,
// or at the last moving sample of a stretch before): nothing moved since.
void Moteur::majLigne(const Lisses& a)
{
    if (!lisseur.voixFixes) majNormeVoix(a);
    if (!lisseur.modesFixes) majPoidsModes(a);
    if (!lisseur.deriveFixe) majDeriveDoubler(a);
}

// Every derived quantity from `lisseur.actuels`, for the first call; while values glide, glisser and
// reprendre run the same steps over a stretch. Each step works out its own quantities again only
// when what they depend on moved since `coefficientsDe`.
void Moteur::majCoefficients()
{
    majCoupes();
    majPlacesEtMelange();
    majNormeVoix(lisseur.actuels);
    majPoidsModes(lisseur.actuels);
    majDeriveDoubler(lisseur.actuels);
    majVoixChorus();
}

// The tangent's angle of the high cut at frequency f, and what divides its g (0 for the off position).
void Moteur::angleHaut(double log2Coupe, double f, double& angle, double& diviseur) const
{
    const double lim = std::min(0.45 * echantillonnage, 16000.0);
    diviseur = 1.0;
    if (f <= lim)
        angle = pi * std::max(f, 1.0) / echantillonnage;
    else
    {
        angle = pi * lim / echantillonnage;
        if (f >= 20000.0 || log2Coupe >= LOG2_MAX)
            diviseur = 0.0;
        else
        {
            // Between the last real cut and the off position the cut glides to infinity.
            const double log2Lim = std::log2(lim);
            const double u = std::clamp((log2Coupe - log2Lim) / (LOG2_MAX - log2Lim), 0.0, 1.0);
            diviseur = (1.0 - u) * (1.0 - u);
        }
    }
}

double Moteur::angleBas(double f) const
{
    return pi * std::min(std::max(f, 1.0), 0.45 * echantillonnage) / echantillonnage;
}

namespace
{
Svf svfHaut(double g, double diviseur)
{
    return coefsSvf(diviseur == 0.0 ? std::numeric_limits<double>::infinity() : g / diviseur);
}
} // namespace

// The low and high cut filters of the voices' wet signal.
void Moteur::majCoupes()
{
    const Lisses& a = lisseur.actuels;
    Lisses& de = coefficientsDe;
    const bool haut = a.log2CoupeHaut != de.log2CoupeHaut;
    const bool bas = a.log2CoupeBas != de.log2CoupeBas;
    if (!haut && !bas) return;

    const double exposants[2] = {a.log2CoupeHaut, a.log2CoupeBas};
    double f[2];
    noyaux->exp2(exposants, f, 2);
    double angles[2];
    double diviseur;
    angleHaut(a.log2CoupeHaut, f[0], angles[0], diviseur);
    angles[1] = angleBas(f[1]);
    double g[2];
    noyaux->tangente(angles, g, 2);
    if (haut)
    {
        filtreHaut = svfHaut(g[0], diviseur);
        de.log2CoupeHaut = a.log2CoupeHaut;
    }
    if (bas)
    {
        filtreBas = coefsSvf(g[1]);
        de.log2CoupeBas = a.log2CoupeBas;
    }
}

// majCoupes over the m samples of a gliding stretch, one cut at a time: the samples where it moved
// through the kernel in one call.
void Moteur::coupesGlissement(int m)
{
    Glissement& gl = glissement;
    Lisses& de = coefficientsDe;
    constexpr int ecart = sizeof(Lisses) / sizeof(double);
    // Returns whether the cut moved; a cut that did not keeps no rows (the per-sample pass reads the
    // member).
    const auto glisserCoupe =
        [&](double Lisses::*valeur, double& dernier, Svf& filtre, Svf* lignes, bool haut)
    {
        int indices[TRONCON];
        double exposants[TRONCON];
        int n = 0;
        // The last value worked out in a local: as a member it would go through memory at every sample.
        double x = dernier;
        for (int r = 0; r < m; ++r)
        {
            const double v = lisseur.lisses[r].*valeur;
            if (v != x)
            {
                indices[n] = r;
                exposants[n++] = v;
                x = v;
            }
        }
        dernier = x;
        if (n == 0) return false;
        double f[TRONCON];
        // The few above the usual range (the high cut near its off position, a cut past 0.45 of the
        // rate) again as angleHaut or angleBas and coefsSvf give them.
        const auto horsPlage = [&](Svf* sorties)
        {
            const double lim = haut ? std::min(0.45 * echantillonnage, 16000.0) : 0.45 * echantillonnage;
            for (int j = 0; j < n; ++j)
            {
                if (f[j] <= lim) continue;
                double angle;
                double diviseur = 1.0;
                if (haut)
                    angleHaut(exposants[j], f[j], angle, diviseur);
                else
                    angle = angleBas(f[j]);
                double g;
                noyaux->tangente(&angle, &g, 1);
                sorties[j] = haut ? svfHaut(g, diviseur) : coefsSvf(g);
            }
        };
        if (n == m)
        {
            // It moved at every sample: the kernel writes the rows.
            noyaux->coupes(&(lisseur.lisses[0].*valeur), ecart, n, echantillonnage, f, lignes);
            horsPlage(lignes);
        }
        else
        {
            Svf calcules[TRONCON];
            noyaux->coupes(exposants, 1, n, echantillonnage, f, calcules);
            horsPlage(calcules);
            // Each sample's row is the one before unless the cut moved there.
            for (int r = 0, j = 0; r < m; ++r)
                lignes[r] = j < n && indices[j] == r ? calcules[j++] : r == 0 ? filtre : lignes[r - 1];
        }
        filtre = lignes[m - 1];
        return true;
    };
    gl.hautBouge = glisserCoupe(&Lisses::log2CoupeHaut, de.log2CoupeHaut, filtreHaut, gl.haut, true);
    gl.basBouge = glisserCoupe(&Lisses::log2CoupeBas, de.log2CoupeBas, filtreBas, gl.bas, false);
}

// Each voice's share of the two inputs and its pan, and the mix law's dry and wet gains per mode.
// Silent voices are not placed; a voice is placed again in the call that gives it a level. The
// voices to place and the mix's angle share one sine and one cosine call.
// Appends, from index n, the voices of `a` whose place must be worked out again (their pan angle and
// position), marks them placed, and returns the new count. Silent voices are not placed.
int Moteur::voixAPlacer(const Lisses& a, bool largeurBouge, double* u, double* angles, int* voix, int n)
{
    Lisses& de = coefficientsDe;
    for (int i = 0; i < 4; ++i)
    {
        if (!(a.gainVoix[i] > 0.0))
        {
            de.posVoix[i] = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        if (!largeurBouge && a.posVoix[i] == de.posVoix[i]) continue;
        u[n] = std::clamp(a.posVoix[i] * a.largeur, -1.0, 1.0);
        angles[n] = pi / 4.0 * (1.0 + u[n]);
        voix[n++] = i;
        de.posVoix[i] = a.posVoix[i];
    }
    return n;
}

void Moteur::majPlacesEtMelange()
{
    const Lisses& a = lisseur.actuels;
    Lisses& de = coefficientsDe;
    const bool largeurBouge = a.largeur != de.largeur;
    const bool melangeBouge = a.melange != de.melange;
    double angles[5];
    double u[4];
    int voix[4];
    const int n = voixAPlacer(a, largeurBouge, u, angles, voix, 0);
    const int nAngles = n + (melangeBouge ? 1 : 0);
    if (melangeBouge) angles[n] = pi / 2.0 * a.melange;
    if (nAngles > 0)
    {
        double cosinus[5];
        double sinus[5];
        noyaux->sinusCosinus(angles, sinus, cosinus, nAngles);
        for (int j = 0; j < n; ++j)
        {
            const int i = voix[j];
            placer(places, i, u[j], cosinus[j], sinus[j]);
        }
        if (melangeBouge)
        {
            melanger(places, a.melange, cosinus[n], sinus[n]);
            de.melange = a.melange;
        }
    }
    de.largeur = a.largeur;
}

// majPlacesEtMelange over the m samples of a gliding stretch: the angles of every sample side by side
// in one cosine and one sine call.
void Moteur::placesGlissement(int m)
{
    Glissement& gl = glissement;
    Lisses& de = coefficientsDe;
    if (m == 0) return;
    // The width moving at every sample, with the same voices sounding throughout, places every
    // sounding voice again at every sample.
    bool sonnent[4];
    for (int i = 0; i < 4; ++i) sonnent[i] = lisseur.lisses[0].gainVoix[i] > 0.0;
    bool largeurGlisse = true;
    double largeur = de.largeur;
    for (int r = 0; r < m && largeurGlisse; ++r)
    {
        const Lisses& a = lisseur.lisses[r];
        largeurGlisse = a.largeur != largeur;
        largeur = a.largeur;
        if (!lisseur.voixFixes)
            for (int i = 0; i < 4; ++i) largeurGlisse = largeurGlisse && (a.gainVoix[i] > 0.0) == sonnent[i];
    }
    if (largeurGlisse)
    {
        placesLargeurGlisse(m, sonnent);
        return;
    }
    double angles[5 * TRONCON];
    double u[5 * TRONCON];
    int voix[5 * TRONCON];
    int debuts[TRONCON + 1];
    bool melanges[TRONCON];
    int n = 0;
    for (int r = 0; r < m; ++r)
    {
        const Lisses& a = lisseur.lisses[r];
        const bool largeurBouge = a.largeur != de.largeur;
        debuts[r] = n;
        n = voixAPlacer(a, largeurBouge, u, angles, voix, n);
        melanges[r] = a.melange != de.melange;
        if (melanges[r])
        {
            angles[n++] = pi / 2.0 * a.melange;
            de.melange = a.melange;
        }
        de.largeur = a.largeur;
    }
    debuts[m] = n;
    double cosinus[5 * TRONCON];
    double sinus[5 * TRONCON];
    if (n > 0)
    {
        noyaux->sinusCosinus(angles, sinus, cosinus, n);
    }
    // Each sample's row starts from the one before: what did not move keeps its value.
    for (int r = 0; r < m; ++r)
    {
        Places& p = gl.places[r];
        p = r == 0 ? places : gl.places[r - 1];
        const int fin = debuts[r + 1] - (melanges[r] ? 1 : 0);
        for (int j = debuts[r]; j < fin; ++j) placer(p, voix[j], u[j], cosinus[j], sinus[j]);
        if (melanges[r]) melanger(p, lisseur.lisses[r].melange, cosinus[fin], sinus[fin]);
    }
    if (m > 0) places = gl.places[m - 1];
}

// placesGlissement while the width glides: every sounding voice placed again at every sample, four
// per sample side by side in one kernel call, each as voixAPlacer and placer place it; the mix's
// angles, where it moved, in one sine-and-cosine call.
void Moteur::placesLargeurGlisse(int m, const bool (&sonnent)[4])
{
    Glissement& gl = glissement;
    Lisses& de = coefficientsDe;
    double angles[TRONCON];
    int melanges[TRONCON];
    int nm = 0;
    double melange = de.melange;
    for (int r = 0; r < m; ++r)
    {
        const double x = lisseur.lisses[r].melange;
        if (x != melange)
        {
            angles[nm] = pi / 2.0 * x;
            melanges[nm++] = r;
            melange = x;
        }
    }
    de.melange = melange;
    const Lisses& derniere = lisseur.lisses[m - 1];
    de.largeur = derniere.largeur;
    for (int i = 0; i < 4; ++i)
        de.posVoix[i] = sonnent[i] ? derniere.posVoix[i] : std::numeric_limits<double>::quiet_NaN();

    static_assert(offsetof(Places, lectureDroite) == 4 * sizeof(double) &&
                      offsetof(Places, panGauche) == 8 * sizeof(double) &&
                      offsetof(Places, panDroite) == 12 * sizeof(double),
                  "shares then pans, four each, as the kernel writes them");
    constexpr int ecart = sizeof(Lisses) / sizeof(double);
    constexpr int ecartPlaces = sizeof(Places) / sizeof(double);
    noyaux->placesVoix(lisseur.lisses[0].posVoix, &lisseur.lisses[0].largeur, ecart, m, sonnent,
                       places.lectureGauche, gl.places[0].lectureGauche, ecartPlaces);
    double cosinus[TRONCON];
    double sinus[TRONCON];
    if (nm > 0) noyaux->sinusCosinus(angles, sinus, cosinus, nm);

    // The mix keeps the row before's where it stood still.
    const Places* avant = &places;
    int k = 0;
    for (int r = 0; r < m; ++r)
    {
        Places& p = gl.places[r];
        if (k < nm && melanges[k] == r)
        {
            melanger(p, lisseur.lisses[r].melange, cosinus[k], sinus[k]);
            ++k;
        }
        else
        {
            std::copy(std::begin(avant->sec), std::end(avant->sec), p.sec);
            std::copy(std::begin(avant->effet), std::end(avant->effet), p.effet);
        }
        avant = &p;
    }
    places = gl.places[m - 1];
}

// The gain that normalises the sum of the sounding voices by their total power.
void Moteur::majNormeVoix(const Lisses& a)
{
    Lisses& de = coefficientsDe;
    if (egaux(a.gainVoix, de.gainVoix, 4)) return;
    double somme = 0.0;
    for (int i = 0; i < 4; ++i) somme += a.gainVoix[i] * a.gainVoix[i];
    normeVoix = somme <= 1e-12 ? 0.0 : std::sqrt(2.0 / somme);
    std::copy(std::begin(a.gainVoix), std::end(a.gainVoix), de.gainVoix);
}

// The weights of the modes' outputs while one mode fades into another.
void Moteur::majPoidsModes(const Lisses& a)
{
    Lisses& de = coefficientsDe;
    if (egaux(a.poidsMode, de.poidsMode, 4)) return;
    double s[4];
    double somme = 0.0;
    for (int k = 0; k < 4; ++k)
    {
        const double p = a.poidsMode[k];
        s[k] = p * p * (3.0 - 2.0 * p);
        somme += s[k];
    }
    for (int k = 0; k < 4; ++k) poids[k] = somme > 0.0 ? s[k] / somme : (k == 0 ? 1.0 : 0.0);
    std::copy(std::begin(a.poidsMode), std::end(a.poidsMode), de.poidsMode);
}

// The Doubler's random drift: its speed, and each take's wander (in samples) with its step.
void Moteur::majDeriveDoubler(const Lisses& a)
{
    Lisses& de = coefficientsDe;
    if (a.desaccord == de.desaccord && a.delaiDoubler == de.delaiDoubler) return;
    derive.regler(a.desaccord, a.delaiDoubler, echantillonnage);
    de.desaccord = a.desaccord;
    de.delaiDoubler = a.delaiDoubler;
}

// Each Chorus voice's centre delay and swing amplitude (in samples).
void Moteur::majVoixChorus()
{
    const Lisses& a = lisseur.actuels;
    Lisses& de = coefficientsDe;
    if (a.delaiChorus == de.delaiChorus && a.profondeur == de.profondeur) return;
    noyaux->voixChorus(&a.profondeur, &a.delaiChorus, 1, echantillonnage, &centreChorus, &amplitudeChorus);
    de.delaiChorus = a.delaiChorus;
    de.profondeur = a.profondeur;
}

// majVoixChorus over the m samples of a gliding stretch, kept for every sample of the stretch so
// that the voices' delays can be worked out for all of them ahead. The samples where the delay or the
// depth moved go through the kernel in one call.
void Moteur::voixChorusGlissement(int m, int taille)
{
    Glissement& gl = glissement;
    Lisses& de = coefficientsDe;
    bool nouveaux[TRONCON] = {};
    double profondeurs[TRONCON];
    double delais[TRONCON];
    int n = 0;
    double delai = de.delaiChorus;
    double profondeur = de.profondeur;
    for (int r = 0; r < m; ++r)
    {
        const Lisses& a = lisseur.lisses[r];
        if (a.delaiChorus == delai && a.profondeur == profondeur) continue;
        profondeurs[n] = profondeur = a.profondeur;
        delais[n++] = delai = a.delaiChorus;
        nouveaux[r] = true;
    }
    de.delaiChorus = delai;
    de.profondeur = profondeur;
    // Mostly every sample moved: the kernel writes their rows itself.
    const bool tous = n == m;
    double centres[TRONCON][4];
    double amplitudes[TRONCON][4];
    if (n > 0)
        noyaux->voixChorus(profondeurs, delais, n, echantillonnage, tous ? gl.centresChorus : centres,
                           tous ? gl.amplitudesChorus : amplitudes);

    // Each sample's row is the one before unless it moved.
    int j = 0;
    for (int r = 0; r < taille; ++r)
    {
        const bool nouveau = nouveaux[r];
        if (nouveau && tous) continue;
        const double* c = nouveau ? centres[j] : r == 0 ? centreChorus : gl.centresChorus[r - 1];
        const double* h = nouveau ? amplitudes[j] : r == 0 ? amplitudeChorus : gl.amplitudesChorus[r - 1];
        if (nouveau) ++j;
        std::copy(c, c + 4, gl.centresChorus[r]);
        std::copy(h, h + 4, gl.amplitudesChorus[r]);
    }
    std::copy(std::begin(gl.centresChorus[taille - 1]), std::end(gl.centresChorus[taille - 1]), centreChorus);
    std::copy(std::begin(gl.amplitudesChorus[taille - 1]), std::end(gl.amplitudesChorus[taille - 1]),
              amplitudeChorus);
}

// Whether the same voices sound in each of the m moving samples as after them.
bool Moteur::memesVoixSonnent(int m) const
{
    if (lisseur.voixFixes) return true;
    for (int r = 0; r < m; ++r)
        for (int i = 0; i < 4; ++i)
            if ((lisseur.lisses[r].gainVoix[i] > 0.0) != (lisseur.actuels.gainVoix[i] > 0.0)) return false;
    return true;
}

} // namespace modulation
