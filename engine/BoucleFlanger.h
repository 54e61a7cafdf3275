#pragma once

#include "engine/Interpolation.h"
#include "engine/Ligne.h"
#include "engine/Noyaux.h"
#include "engine/Paire.h"

namespace modulation
{

// The Flanger's loop: one delay line per side, read at the sweep's delay and fed back into itself.
// While the Flanger is silent its lines keep taking the input, so that it starts from the input's
// recent past. Runs on the audio thread.
class BoucleFlanger
{
public:
    // Lines of tailleLigne slots (a power of two), read through these kernels and this table.
    void preparer(int tailleLigne, const Noyaux& noyauxChoisis, const TableInterpolation& table);
    void effacer();

    // The silent Flanger's lines take the input at `ecriture`.
    void rechauffer(int ecriture, double xG, double xD, bool stereo);

    // One sample of both sides (the left alone in mono): each line read at its delay (samples) behind
    // `ecriture`, the input plus fb times that written back. The wet pair into sortie. A loop that
    // runs away starts again from silence.
    void traiter(int ecriture, const double (&delais)[2], double xG, double xD, double fb, bool stereo,
                 double (&sortie)[2]);

    // What entered the loop at the last sample, per side (the right only in stereo).
    const double* entree() const { return entreeBoucle; }

    // For a stretch the engine runs the Flanger alone through, reading and writing in place.
    Ligne& ligne(int cote) { return lignes[cote]; }
    void poserEntree(Paire u)
    {
        entreeBoucle[0] = u[0];
        entreeBoucle[1] = u[1];
    }

private:
    Ligne lignes[2];
    int masque = 0;
    const Noyaux* noyaux = nullptr;
    const TableInterpolation* interpolation = nullptr;
    double entreeBoucle[2] = {};
};

} // namespace modulation
