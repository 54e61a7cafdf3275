#include "plugin/ReglagesHote.h"

#include <algorithm>
#include <cmath>

namespace
{
// Ties to even, as the framework's roundToInt.
int auPlusPres(float v)
{
    return std::isfinite(v) ? static_cast<int>(std::nearbyint(std::clamp(v, -1.0e6f, 1.0e6f))) : 0;
}
// Ties away from zero.
float arrondi(float v)
{
    return std::round(v);
}
float auPas(float v, float pas)
{
    return std::round(v / pas) * pas;
}
} // namespace

modulation::Reglages reglagesDepuis(const std::array<float, NOMBRE_PARAMETRES>& b, double tempo)
{
    modulation::Reglages r;
    r.mode = std::clamp(auPlusPres(b[0]), 0, 3);
    r.sync = b[1] > 0.5f;
    r.rate = auPas(b[2], 0.01f);
    r.note = std::clamp(auPlusPres(b[3]), 0, 10);
    r.tempo = tempo;
    r.depth = arrondi(b[4]);
    r.feedback = arrondi(b[5]);
    r.voix = std::clamp(auPlusPres(b[6]), 1, 4);
    r.detune = auPas(b[7], 0.1f);
    r.delaiChorus = auPas(b[8], 0.1f);
    r.delaiDoubler = auPas(b[9], 0.1f);
    r.largeur = arrondi(b[10]);
    r.coupeHaut = arrondi(b[11]);
    r.coupeBas = arrondi(b[12]);
    r.mix = arrondi(b[13]);
    r.sortie = auPas(b[14], 0.1f);
    return r;
}

modulation::Reglages reglagesDepuis(const ValeursBrutes& valeurs, double tempo)
{
    std::array<float, NOMBRE_PARAMETRES> bruts{};
    for (size_t i = 0; i < bruts.size(); ++i) bruts[i] = valeurs[i]->load(std::memory_order_relaxed);
    return reglagesDepuis(bruts, tempo);
}
