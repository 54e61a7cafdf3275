#include "engine/Moteur.h"

#include "engine/Tables.h"

#include <cmath>

namespace modulation
{

namespace
{
constexpr double pi = 3.141592653589793;

// x - periode floor(x / periode), into [0, periode). The usual cases make the same subtraction
// without floor, whose latency would otherwise sit in the sample-to-sample chain.
inline double replier(double x, double periode)
{
    if (x > 0.0 && x < periode) return x;
    if (x >= periode && x < 2.0 * periode) return x - periode;
    return x - periode * std::floor(x / periode);
}
} // namespace

// Locks the LFO to the host's musical position while the host plays in sync: cycles start on
// multiples of the note's length counted from position 0.
void Moteur::verrouiller(const Reglages& reglages, const Transport* transport, int n)
{
    correctionPhase = 0.0;
    if (transport == nullptr || !reglages.sync || !transport->positionValide || !transport->enLecture ||
        !std::isfinite(transport->ppq))
        return;

    // A finite position may still overflow once counted in cycles of a short note.
    const double cycles = transport->ppq / longueurCycle(reglages.note, tempsParMesure);
    if (!std::isfinite(cycles)) return;
    const double entiers = std::floor(cycles);
    const double p = cycles - entiers;

    if (premier)
    {
        phase = p;
        double parite = std::fmod(entiers, 2.0);
        if (parite < 0.0) parite += 2.0;
        phaseDouble = p + parite;
        return;
    }
    if (recalage) return;

    double e = p - phase;
    e -= std::floor(e + 0.5);
    if (std::fabs(e) > 0.01)
    {
        // A jump of the host position: realign along a 150 ms raised cosine rather than click.
        recalage = true;
        ecartRecalage = e;
        faitRecalage = 0.0;
        compteurRecalage = 0;
        dureeRecalage = static_cast<int>(std::max(1L, std::lround(0.15 * echantillonnage)));
    }
    else
    {
        correctionPhase = e / n;
    }
}

// The LFO's phase at each sample of a stretch, then one step on: the first `glissants` samples step at
// their own gliding speed, the others at the current one.
void Moteur::avancerLfo(double* phases, int taille, int glissants)
{
    const double vActuelle = actuels.vitesse / echantillonnage + correctionPhase;
    // Both phases in registers: as members, a store to `phases` might be one to them, and each step
    // would wait on a store and a load.
    double p = phase;
    double pDouble = phaseDouble;
    for (int i = 0; i < taille; ++i)
    {
        phases[i] = p;
        double v =
            i < glissants ? glissement.lisses[i].vitesse / echantillonnage + correctionPhase : vActuelle;
        if (recalage)
        {
            compteurRecalage += 1;
            const double r = (0.5 - 0.5 * std::cos(pi * compteurRecalage / dureeRecalage)) * ecartRecalage;
            v += r - faitRecalage;
            faitRecalage = r;
            if (compteurRecalage >= dureeRecalage) recalage = false;
        }
        p = replier(p + v, 1.0);
        pDouble = replier(pDouble + v, 2.0);
    }
    phase = p;
    phaseDouble = pDouble;
}

} // namespace modulation
