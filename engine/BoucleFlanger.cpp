#include "engine/BoucleFlanger.h"

#include <cmath>

namespace modulation
{

void BoucleFlanger::preparer(int tailleLigne, const Noyaux& noyauxChoisis, const TableInterpolation& table)
{
    lignes[0].preparer(tailleLigne, 1);
    lignes[1].preparer(tailleLigne, 1);
    masque = tailleLigne - 1;
    noyaux = &noyauxChoisis;
    interpolation = &table;
}

void BoucleFlanger::rechauffer(int ecriture, double xG, double xD, bool stereo)
{
    lignes[0].ecrire(ecriture, static_cast<float>(xG));
    if (stereo) lignes[1].ecrire(ecriture, static_cast<float>(xD));
}

void BoucleFlanger::effacer()
{
    lignes[0].effacer();
    lignes[1].effacer();
    entreeBoucle[0] = entreeBoucle[1] = 0.0;
}

void BoucleFlanger::traiter(int ecriture, const double (&delais)[2], double xG, double xD, double fb,
                            bool stereo, double (&sortie)[2])
{
    Ligne& ligneGauche = lignes[0];
    Ligne& ligneDroite = lignes[1];
    if (stereo)
    {
        const Paire y = lireDeuxLignes(*noyaux, ligneGauche.donnees(), ligneDroite.donnees(), masque,
                                       ecriture, *interpolation, delais[0], delais[1]);
        sortie[0] = y[0];
        sortie[1] = y[1];
        const Paire brut = Paire{xG, xD} + tous(fb) * y;
        // A loop that runs away restarts from silence: a value neither finite nor within 1e6 fails the test.
        const Paire u = absolue(brut) <= tous(1e6) ? brut : tous(0.0);
        entreeBoucle[0] = u[0];
        entreeBoucle[1] = u[1];
        ligneGauche.ecrire(ecriture, std::fabs(u[0]) < 1e-20 ? 0.0f : static_cast<float>(u[0]));
        ligneDroite.ecrire(ecriture, std::fabs(u[1]) < 1e-20 ? 0.0f : static_cast<float>(u[1]));
        return;
    }
    sortie[0] = lireUnCanal(*noyaux, ligneGauche.donnees(), masque, ecriture, *interpolation, delais[0]);
    sortie[1] = 0.0;
    double u = xG + fb * sortie[0];
    // A loop that runs away restarts from silence.
    if (!std::isfinite(u) || std::fabs(u) > 1e6) u = 0.0;
    entreeBoucle[0] = u;
    ligneGauche.ecrire(ecriture, std::fabs(u) < 1e-20 ? 0.0f : static_cast<float>(u));
}

} // namespace modulation
