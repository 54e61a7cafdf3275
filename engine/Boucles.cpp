#include "engine/Moteur.h"

#include "engine/Interpolation.h"
#include "engine/Parametre.h"
#include "engine/Tables.h"

#include <algorithm>
#include <cmath>

namespace modulation
{

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double SEUIL = 1e-30;

double magnitude(Paire a, Paire b, bool stereo)
{
    if (!stereo) return std::sqrt(a[0] * a[0] + b[0] * b[0]);
    return std::sqrt((a[0] * a[0] + b[0] * b[0] + a[1] * a[1] + b[1] * b[1]) / 2.0);
}

inline double suivre(double e, double m, double attaque, double relache)
{
    return effacerInfime(e + (m - e) * (m > e ? attaque : relache), SEUIL);
}

inline double borner01(double v)
{
    return v < 0.0 ? 0.0 : std::min(v, 1.0);
}
} // namespace

// Input side of the loop level control, shared by the Flanger and the Phaser.
void Moteur::suivreEntree(double xG, double xD, bool stereo)
{
    Paire a;
    Paire b;
    analyseEntree.pas(Paire{xG, stereo ? xD : 0.0}, a, b);
    const double m = magnitude(a, b, stereo);
    enveloppeEntree[Mode::flanger] =
        suivre(enveloppeEntree[Mode::flanger], m, coefAttaqueEntree, coefRelacheEntree);
}

// Turns the mode's wet output down by however far the loop runs more than 1 dB above the input.
void Moteur::reglerBoucle(int mode, const double (&boucle)[2], bool stereo)
{
    Paire a;
    Paire b;
    analyseBoucle[mode].pas(Paire{boucle[0], stereo ? boucle[1] : 0.0}, a, b);
    const double m = magnitude(a, b, stereo);
    double& e = enveloppeBoucle[mode];
    e = suivre(e, m, coefAttaqueBoucle, coefRelacheBoucle);
    const double cible = e <= 1e-12 ? 1.0 : std::min(1.0, 1.122 * enveloppeEntree[mode] / std::max(m, e));
    double& g = gainBoucle[mode];
    g += (cible - g) * (g > cible ? coefBaisseGain : coefHausseGain);
}

void Moteur::rechaufferFlanger(double xG, double xD, bool stereo)
{
    ligneGauche.ecrire(ecriture, static_cast<float>(xG));
    if (stereo) ligneDroite.ecrire(ecriture, static_cast<float>(xD));
}

// The sweep of each side that runs (the left only in mono) for `taille` LFO phases: at full width the
// right side runs half a cycle behind. Each stage runs over all the phases before the next, so the
// calls of one stage do not wait on each other.
void Moteur::balayageFlanger(const double* phases, int taille, int cotes, double (*delais)[2])
{
    const double fs = echantillonnage;
    const double profondeur = borner01(actuels.profondeur);
    const double plafond = static_cast<double>(masque - 64);
    const double decalage = 0.5 * actuels.largeur;
    for (int i = 0; i < taille; ++i)
        for (int c = 0; c < cotes; ++c)
            delais[i][c] = borner01(lfoTriangle(phases[i] + (c == 0 ? 0.0 : decalage)));
    for (int i = 0; i < taille; ++i)
        for (int c = 0; c < cotes; ++c)
        {
            const double z = (delais[i][c] - 0.5) * OCTAVES_FLANGER * profondeur;
            const double d = CENTRE_FLANGER_MS * std::exp2(z) * fs / 1000.0;
            delais[i][c] = d < RETARD_MIN ? RETARD_MIN : std::min(d, plafond);
        }
    for (int c = 0; c < cotes; ++c) retards[c] = delais[taille - 1][c];
}

void Moteur::balayagePhaser(const double* phases, int taille, int cotes, double (*coefs)[2])
{
    const double fs = echantillonnage;
    const double profondeur = borner01(actuels.profondeur);
    const double decalage = 0.5 * actuels.largeur;
    for (int i = 0; i < taille; ++i)
        for (int c = 0; c < cotes; ++c)
            coefs[i][c] = borner01(cosinusSouleve(phases[i] + (c == 0 ? 0.0 : decalage)));
    for (int i = 0; i < taille; ++i)
        for (int c = 0; c < cotes; ++c)
        {
            const double z = (coefs[i][c] - 0.5) * OCTAVES_PHASER * profondeur;
            const double f = std::max(std::min(CENTRE_PHASER_HZ * std::exp2(z), 0.45 * fs), 10.0);
            coefs[i][c] = f;
        }
    for (int c = 0; c < cotes; ++c) retards[c] = coefs[taille - 1][c];
    for (int i = 0; i < taille; ++i)
        for (int c = 0; c < cotes; ++c)
        {
            const double t = std::tan(pi * coefs[i][c] / fs);
            coefs[i][c] = (t - 1.0) / (t + 1.0);
        }
}

// The loops alone: the level control of their wet output runs later over the stretch (reglerBoucle).
void Moteur::flanger(const double (&delais)[2], double xG, double xD, bool stereo, double (&sortie)[2])
{
    const double fb = actuels.retour * actuels.poidsMode[Mode::flanger];
    const int cotes = stereo ? 2 : 1;
    double* y = sortie;
    y[1] = 0.0;
    for (int c = 0; c < cotes; ++c)
    {
        const Ligne& ligne = c == 0 ? ligneGauche : ligneDroite;
        y[c] = lireUnCanal(ligne.donnees(), masque, ecriture, noyau->valeurs, noyau->ecarts, delais[c]);
    }
    for (int c = 0; c < cotes; ++c)
    {
        double u = (c == 0 ? xG : xD) + fb * y[c];
        // A loop that runs away restarts from silence.
        if (!std::isfinite(u) || std::fabs(u) > 1e6) u = 0.0;
        entreeBoucle[c] = u;
        (c == 0 ? ligneGauche : ligneDroite)
            .ecrire(ecriture, std::fabs(u) < 1e-20 ? 0.0f : static_cast<float>(u));
    }
}

void Moteur::phaser(const double (&coefs)[2], double xG, double xD, bool stereo, double (&sortie)[2])
{
    const double fb = actuels.retour * actuels.poidsMode[Mode::phaser];
    const int cotes = stereo ? 2 : 1;

    // Both sides run the six stages together, one side per lane (the right lane idles in mono).
    const Paire u = {xG + fb * sortiePhaser[0], stereo ? xD + fb * sortiePhaser[1] : 0.0};
    entreeBoucle[0] = u[0];
    if (stereo) entreeBoucle[1] = u[1];
    const Paire C = {coefs[0], coefs[1]};
    Paire v = u;
    for (int k = 0; k < 6; ++k)
    {
        const Paire y = C * v + etatsPhaser[k];
        etatsPhaser[k] = effacerInfimes(v - C * y, SEUIL);
        v = y;
    }
    double* y = sortie;
    y[1] = 0.0;
    for (int c = 0; c < cotes; ++c)
    {
        double w = v[c];
        if (!std::isfinite(w) || std::fabs(w) > 1e6)
        {
            for (auto& etat : etatsPhaser) etat[c] = 0.0;
            w = 0.0;
        }
        sortiePhaser[c] = effacerInfime(w, SEUIL);
        y[c] = sortiePhaser[c];
    }
}

} // namespace modulation
