#pragma once

#include "engine/Noyaux.h"

#include <cstdint>

namespace modulation
{

// The Doubler's slow random drift, one per take: each take's delay glides along a raised cosine
// from one random point to the next, at a speed that bends its pitch by at most the detune. The
// same seeds after every reset. Runs on the audio thread.
class Derive
{
public:
    Derive() { semer(); }
    void semer();

    // The drift's speed and each take's wander (in samples) for these settings.
    void regler(double desaccord, double delaiDoubler, double echantillonnage);

    // Delays of each sounding take for `taille` samples: its share of `delaiDoubler` plus its drift,
    // within [DELAI_MIN, plafond]; the takes drift on meanwhile. A sounding take (gainVoix above 0)
    // leaves its last delay in derniers.
    void delais(const Noyaux& noyaux, double delaiDoubler, const double* gainVoix, double plafond, int taille,
                double (*delais)[4], double* derniers);

private:
    struct Segment
    {
        double depart = 0.0;
        double arrivee = 0.0;
        double avancee = 0.0;
        double pas = 0.0; // advance per sample: kept with the segment and the drift's speed
        std::uint32_t etat = 1;
    };
    void nouveauSegment(int prise);
    void majPas(int prise);

    Segment segments[4];
    double amplitudes[4] = {}; // samples
    double vitesse = 0.0;
    // What the drift kernel last read, kept between stretches.
    Prises prises{};
    static constexpr std::uint32_t graine = 0x2545F491u;
};

} // namespace modulation
