#pragma once

#include "engine/Paire.h"

#include <vector>

namespace modulation
{

// Delay line of `taille` slots (a power of two) of one or two channels, each channel contiguous.
// The first TRAINE slots are mirrored past the end, so a read of 32 consecutive taps never wraps.
// Samples are rounded to float as they are written and kept widened to double, so reads need no
// conversion.
class Ligne
{
public:
    static constexpr int TRAINE = 32;

    void preparer(int tailleLigne, int nombreCanaux);
    void effacer();

    void ecrire(int index, float v) { poser(valeurs.data(), index, static_cast<double>(v)); }

    void ecrire(int index, float g, float d)
    {
        poser(valeurs.data(), index, static_cast<double>(g));
        poser(valeurs.data() + taille + TRAINE, index, static_cast<double>(d));
    }

    // Values already rounded to float (arrondiFloat), one channel or both, stored as they are.
    void ecrireArrondi(int index, double v) { poser(valeurs.data(), index, v); }
    void ecrireArrondis(int index, Paire v)
    {
        poser(valeurs.data(), index, v[0]);
        poser(valeurs.data() + taille + TRAINE, index, v[1]);
    }

    const double* donnees(int canal = 0) const { return valeurs.data() + canal * (taille + TRAINE); }

private:
    void poser(double* canal, int index, double v)
    {
        canal[index] = v;
        if (index < TRAINE) canal[index + taille] = v;
    }

    std::vector<double> valeurs;
    int taille = 0;
};

} // namespace modulation
