#pragma once

#include "engine/Analytique.h"
#include "engine/Modulations.h"
#include "engine/Noyaux.h"
#include "engine/Parametre.h"

#include <cmath>

namespace modulation
{

// The level control of the Flanger's and Phaser's wet output: the input's level and each loop's,
// followed through the analytic filter, and a gain that turns the mode's wet output down by however
// far its loop runs more than 1 dB above the input. The input side is shared by both loops (they
// take the same samples from the same reset). Indexed by mode; runs on the audio thread.
class ControleBoucles
{
public:
    void preparer(double echantillonnage, const Noyaux& noyauxChoisis);
    void effacer();
    // A mode that starts again: Chorus and Doubler with their followers at rest; the Flanger and the
    // Phaser take over what the input side already knows about the signal's level.
    void amorcer(int mode);

    // The input's level at each sample of a stretch, from its samples `x`.
    void analyserEntree(const Paire* x, int taille, bool stereo, double* niveaux)
    {
        noyaux->analytiqueBloc(analyseEntree, x, taille, stereo, niveaux);
    }
    // The loop of `mode`'s level at one sample, from what entered it; inline, for the per-sample pass
    // of a Phaser alone.
    double niveauBoucle(int mode, Paire x, bool stereo)
    {
        Paire a, b;
        noyaux->analytique(analyseBoucle[mode], x, a, b);
        if (!stereo) return std::sqrt(a[0] * a[0] + b[0] * b[0]);
        return std::sqrt((a[0] * a[0] + b[0] * b[0] + a[1] * a[1] + b[1] * b[1]) / 2.0);
    }

    // The input side's level after each sample of the stretch, from the input's levels `niveaux`.
    void suivreEntree(const double* niveaux, int taille, double* enveloppes);
    // The input side's level as the stretch left it, for both loops.
    void poserEntree(double enveloppe)
    {
        enveloppeEntree[Mode::flanger] = enveloppeEntree[Mode::phaser] = enveloppe;
    }

    // Turns `mode`'s wet output down over the samples of the stretch where it ran. With `seule` (the
    // mode ran every sample alone), the input side's recursion runs in the same loop, so the two chains
    // of dependent operations overlap, and the loop's levels are those measured sample by sample
    // (Phaser) or come from the loop's inputs kept in a row (Flanger).
    void regler(int mode, Troncon& t, int taille, bool stereo, bool seule);

private:
    const Noyaux* noyaux = nullptr;
    double coefAttaqueBoucle = 1.0;
    double coefAttaqueEntree = 1.0;
    double coefRelacheEntree = 1.0;
    double coefRelacheBoucle = 1.0;
    double coefBaisseGain = 1.0;
    double coefHausseGain = 1.0;

    Analytique analyseEntree;
    Analytique analyseBoucle[4];
    double enveloppeEntree[4] = {};
    double enveloppeBoucle[4] = {};
    double gainBoucle[4] = {1.0, 1.0, 1.0, 1.0};
};

} // namespace modulation
