#pragma once

#include <vector>

namespace modulation
{

// Delay line of `taille` slots (a power of two) of one or two interleaved channels. The first
// TRAINE slots are mirrored past the end, so a read of 32 consecutive taps never wraps. Samples are
// rounded to float as they are written and kept widened to double, so reads need no conversion.
class Ligne
{
public:
    static constexpr int TRAINE = 32;

    void preparer(int tailleLigne, int nombreCanaux);
    void effacer();

    void ecrire(int index, float v)
    {
        valeurs[static_cast<std::size_t>(index * canaux)] = static_cast<double>(v);
        if (index < TRAINE)
            valeurs[static_cast<std::size_t>((index + taille) * canaux)] = static_cast<double>(v);
    }

    void ecrire(int index, float g, float d)
    {
        const auto i = static_cast<std::size_t>(index * 2);
        valeurs[i] = static_cast<double>(g);
        valeurs[i + 1] = static_cast<double>(d);
        if (index < TRAINE)
        {
            valeurs[i + static_cast<std::size_t>(2 * taille)] = static_cast<double>(g);
            valeurs[i + static_cast<std::size_t>(2 * taille) + 1] = static_cast<double>(d);
        }
    }

    const double* donnees() const { return valeurs.data(); }

private:
    std::vector<double> valeurs;
    int taille = 0;
    int canaux = 1;
};

} // namespace modulation
