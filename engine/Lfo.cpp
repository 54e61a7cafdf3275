#include "engine/Lfo.h"

#include "engine/Modulations.h"
#include "engine/Paire.h"
#include "engine/Tables.h"

#include <algorithm>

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

void Lfo::remettreAZero()
{
    phase = 0.0;
    phaseDouble = 0.0;
    correctionPhase = 0.0;
    recalage = false;
}

// Cycles start on multiples of the note's length counted from position 0.
void Lfo::verrouiller(const Reglages& reglages, const Transport* transport, int n, double tempsParMesure,
                      bool premier)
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

void Lfo::avancer(double* phases, int taille, double vitesse, const double* vitesses, int ecart,
                  int glissants)
{
    const double vActuelle = vitesse / echantillonnage + correctionPhase;
    // The gliding speeds two at a time, off the phase's chain: a division each.
    double pas[TRONCON + 1];
    for (int i = 0; i < glissants; i += 2)
    {
        const Paire v = {vitesses[i * ecart], vitesses[std::min(i + 1, glissants - 1) * ecart]};
        rangerPaire(pas + i, v / echantillonnage + correctionPhase);
    }
    // Both phases stay in registers: as members, each store through `phases` would send them through
    // memory and into their own sample-to-sample chains.
    double p = phase;
    double pDouble = phaseDouble;
    for (int i = 0; i < taille; ++i)
    {
        phases[i] = p;
        double v = i < glissants ? pas[i] : vActuelle;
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
