#pragma once

#include "engine/Modulations.h"

namespace modulation
{

struct Noyaux;

// Every smoothed quantity; three instances: targets, first stage, current values. The smoothing
// kernel takes them four at a time in this order, so the ones most often turned together share
// groups and the others' groups rest.
struct Lisses
{
    double vitesse = 0.8;
    double profondeur = 0.5;
    double largeur = 1.0;
    double log2CoupeHaut = 0.0;
    double melange = 0.5;
    double retour = 0.5;
    double desaccord = 12.0;
    double log2CoupeBas = 0.0;
    double gainSortie = 1.0;
    double delaiChorus = 0.0;  // samples
    double delaiDoubler = 0.0; // samples
    double gainVoix[4] = {1.0, 1.0, 0.0, 0.0};
    double posVoix[4] = {-1.0, 1.0, 0.0, 0.0};
    double poidsMode[4] = {1.0, 0.0, 0.0, 0.0};
};

inline bool egaux(const double* a, const double* b, int n)
{
    for (int i = 0; i < n; ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

bool memes(const Lisses& a, const Lisses& b);

// The smoothing of the settings as they change: two one-pole stages towards the targets, the
// delays gliding at most 0.03 samples per sample, the modes' weights in straight lines of 40 ms.
// While something glides, a whole stretch is smoothed at once and every sample's values kept in
// its rows. Runs on the audio thread.
class Lisseur
{
public:
    void preparer(double echantillonnage, const Noyaux& noyauxChoisis);
    // The engine's first call: every value at its target at once.
    void demarrer()
    {
        etages = cibles;
        actuels = cibles;
    }
    bool enMouvement() const { return !(memes(actuels, cibles) && memes(etages, cibles)); }

    // A stretch of `taille` samples, each sample's values into `lisses` and the modes that sound there
    // into `actifs`; a mode whose weight reaches 0 stops in modeActif. Returns how many samples left
    // some value off its target (a value at its target stays there, so these are the first ones).
    int glisser(int taille, bool (&modeActif)[4]);

    Lisses cibles;
    Lisses etages;
    Lisses actuels; // what the signal path reads while steady

    // The rows of the last stretch glisser smoothed.
    Lisses lisses[TRONCON];
    bool actifs[TRONCON][4];
    // At their targets throughout: every voice's level, every mode's weight, the drift's settings.
    bool voixFixes = false;
    bool modesFixes = false;
    bool deriveFixe = false;

private:
    int lisserValeurs(int taille);
    int lisserDelai(int taille, double cible, double& etage, double& actuel, double Lisses::*valeur);
    void poserModes(int taille, bool (&modeActif)[4]);
    int lisserModes(int taille, bool (&modeActif)[4]);

    const Noyaux* noyaux = nullptr;
    double tempsLissage = 0.03;
    double coefLissage = 1.0;
    double coefDelai = 1.0;
    double coefProfondeur = 1.0;
    double pasModes = 1.0;
};

} // namespace modulation
