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

// Input side of the loop level control, shared by the Flanger (1) and the Phaser (2).
void Moteur::suivreEntree(double xG, double xD, bool stereo)
{
    Paire a;
    Paire b;
    analyseEntree.pas(Paire{xG, stereo ? xD : 0.0}, a, b);
    const double m = magnitude(a, b, stereo);
    enveloppeEntree[1] = suivre(enveloppeEntree[1], m, coefAttaqueEntree, coefRelacheEntree);
    enveloppeEntree[2] = enveloppeEntree[1];
}

// Turns the mode's wet output down by however far the loop runs more than 1 dB above the input.
void Moteur::reglerBoucle(int mode, bool stereo)
{
    Paire a;
    Paire b;
    analyseBoucle[mode].pas(Paire{entreeBoucle[0], stereo ? entreeBoucle[1] : 0.0}, a, b);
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

void Moteur::flanger(double xG, double xD, bool stereo, double& gauche, double& droite)
{
    const double fs = echantillonnage;
    const double fb = actuels.retour * actuels.poidsMode[1];
    const double profondeur = borner01(actuels.profondeur);
    const double plafond = static_cast<double>(masque - 64);
    double y[2] = {0.0, 0.0};
    const int cotes = stereo ? 2 : 1;
    for (int c = 0; c < cotes; ++c)
    {
        const double p = borner01(lfoTriangle(c == 0 ? phase : phase + 0.5 * actuels.largeur));
        const double z = (p - 0.5) * 4.5 * profondeur;
        double d = 1.9027 * std::exp2(z) * fs / 1000.0;
        d = d < 17.0 ? 17.0 : std::min(d, plafond);
        retards[c] = d;

        Ligne& ligne = c == 0 ? ligneGauche : ligneDroite;
        y[c] = lireUnCanal(ligne.donnees(), 1, masque, ecriture, noyau.data(), ecartsNoyau.data(), d);
        double u = (c == 0 ? xG : xD) + fb * y[c];
        // A loop that runs away restarts from silence.
        if (!std::isfinite(u) || std::fabs(u) > 1e6) u = 0.0;
        entreeBoucle[c] = u;
        ligne.ecrire(ecriture, std::fabs(u) < 1e-20 ? 0.0f : static_cast<float>(u));
    }
    reglerBoucle(1, stereo);
    gauche = y[0] * gainBoucle[1];
    droite = y[1] * gainBoucle[1];
}

void Moteur::phaser(double xG, double xD, bool stereo, double& gauche, double& droite)
{
    const double fs = echantillonnage;
    const double fb = actuels.retour * actuels.poidsMode[2];
    const double profondeur = borner01(actuels.profondeur);
    double y[2] = {0.0, 0.0};
    const int cotes = stereo ? 2 : 1;
    for (int c = 0; c < cotes; ++c)
    {
        const double r = borner01(cosinusSouleve(c == 0 ? phase : phase + 0.5 * actuels.largeur));
        const double z = (r - 0.5) * 6.0 * profondeur;
        double f = 700.0 * std::exp2(z);
        f = std::max(std::min(f, 0.45 * fs), 10.0);
        retards[c] = f;

        const double t = std::tan(pi * f / fs);
        const double coef = (t - 1.0) / (t + 1.0);
        const double u = (c == 0 ? xG : xD) + fb * sortiePhaser[c];
        entreeBoucle[c] = u;

        double* etats = etatsPhaser + 6 * c;
        double v = u;
        for (int k = 0; k < 6; ++k)
        {
            const double sortie = coef * v + etats[k];
            etats[k] = effacerInfime(v - coef * sortie, SEUIL);
            v = sortie;
        }
        if (!std::isfinite(v) || std::fabs(v) > 1e6)
        {
            std::fill(etats, etats + 6, 0.0);
            v = 0.0;
        }
        sortiePhaser[c] = effacerInfime(v, SEUIL);
        y[c] = sortiePhaser[c];
    }
    reglerBoucle(2, stereo);
    gauche = y[0] * gainBoucle[2];
    droite = y[1] * gainBoucle[2];
}

} // namespace modulation
