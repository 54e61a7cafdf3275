/*
 * Turns the parameters' plain values into the engine's settings. The overload on atomics copies
 * them into an array and hands it to the one on floats, so both apply the same rounding.
 */
#include "plugin/ReglagesHote.h"

modulation::Reglages reglagesDepuis(const std::array<float, NOMBRE_PARAMETRES>& b, double tempo)
{
    namespace P = modulation::parametre;
    // Rounding depends on the parameter's index and comes before the integer casts.
    const auto a = [&b](P::Indice i) { return modulation::arrondir(i, b[i]); };
    modulation::Reglages r;
    r.mode = static_cast<int>(a(P::mode));
    r.sync = a(P::sync) > 0.0f;
    r.rate = a(P::rate);
    r.note = static_cast<int>(a(P::note));
    r.tempo = tempo;
    r.depth = a(P::depth);
    r.feedback = a(P::feedback);
    r.voix = static_cast<int>(a(P::voix));
    r.detune = a(P::detune);
    r.delaiChorus = a(P::delaiChorus);
    r.delaiDoubler = a(P::delaiDoubler);
    r.largeur = a(P::largeur);
    r.coupeHaut = a(P::coupeHaut);
    r.coupeBas = a(P::coupeBas);
    r.mix = a(P::mix);
    r.sortie = a(P::sortie);
    return r;
}

modulation::Reglages reglagesDepuis(const ValeursBrutes& valeurs, double tempo)
{
    std::array<float, NOMBRE_PARAMETRES> bruts{};
    // Each load is atomic on its own; the set may mix values from before and after a concurrent
    // change.
    for (size_t i = 0; i < bruts.size(); ++i) bruts[i] = valeurs[i]->load(std::memory_order_relaxed);
    return reglagesDepuis(bruts, tempo);
}
