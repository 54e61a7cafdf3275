#pragma once

#include "engine/Reglages.h"
#include "engine/Transport.h"

#include <atomic>

namespace modulation
{

// The LFO: its phase over one cycle and over two (the display's even/odd count), locked to the
// host's bar while the host plays in sync, and realigned along a raised cosine when the host's
// position jumps. Runs on the audio thread; the published values are read on others.
class Lfo
{
public:
    void preparer(double echantillonnageDemande) { echantillonnage = echantillonnageDemande; }
    void remettreAZero();

    // Once per engine call, before its stretches: locks to the host's musical position while the host
    // plays in sync (on the engine's first call, `premier`, the phase is the host's as it stands).
    void verrouiller(const Reglages& reglages, const Transport* transport, int n, double tempsParMesure,
                     bool premier);
    // The phase at each sample of a stretch, then one step on: the first `glissants` samples step at
    // their own gliding speeds vitesses[i * ecart] (Hz), the others at `vitesse`.
    void avancer(double* phases, int taille, double vitesse, const double* vitesses, int ecart,
                 int glissants);

    // Written once at the end of every engine call; readers on other threads use relaxed loads.
    void publier(double vitesse)
    {
        phaseDoublePubliee.store(phaseDouble, std::memory_order_relaxed);
        vitessePubliee.store(vitesse, std::memory_order_relaxed);
    }
    std::atomic<double> phaseDoublePubliee{0.0};
    std::atomic<double> vitessePubliee{0.8};

private:
    double echantillonnage = 48000.0;
    double phase = 0.0;
    double phaseDouble = 0.0;
    // The host lock's step added to every sample of a call, and the realignment under way.
    double correctionPhase = 0.0;
    bool recalage = false;
    double ecartRecalage = 0.0;
    double faitRecalage = 0.0;
    int compteurRecalage = 0;
    int dureeRecalage = 1;
};

} // namespace modulation
