#pragma once

#include <vector>

namespace modulation
{

// Delay line of `taille` slots (a power of two) of one or two interleaved channels. The first
// TRAINE slots are mirrored past the end, so a read of 32 consecutive taps never wraps.
class Ligne
{
public:
    static constexpr int TRAINE = 32;

    void preparer(int tailleLigne, int nombreCanaux);
    void effacer();

    void ecrire(int index, float v)
    {
        valeurs[static_cast<std::size_t>(index * canaux)] = v;
        if (index < TRAINE) valeurs[static_cast<std::size_t>((index + taille) * canaux)] = v;
    }

    void ecrire(int index, float g, float d)
    {
        const auto i = static_cast<std::size_t>(index * 2);
        valeurs[i] = g;
        valeurs[i + 1] = d;
        if (index < TRAINE)
        {
            valeurs[i + static_cast<std::size_t>(2 * taille)] = g;
            valeurs[i + static_cast<std::size_t>(2 * taille) + 1] = d;
        }
    }

    const float* donnees() const { return valeurs.data(); }

private:
    std::vector<float> valeurs;
    int taille = 0;
    int canaux = 1;
};

} // namespace modulation
