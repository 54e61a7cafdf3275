#pragma once

#include <cstddef>
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace kerbane::decor
{

// The cards' shadow: its blur radius, its offset and its colour; the help texts' cards cast it too.
inline constexpr int RAYON_OMBRE = 20;
inline const juce::Point<int> DECALAGE_OMBRE{0, 6};
inline const juce::Colour COULEUR_OMBRE = juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x6B));

// A rounded rectangle that casts a shadow on the background.
struct Carte
{
    juce::Rectangle<float> zone;
    float rayon;

    bool operator==(const Carte& autre) const { return zone == autre.zone && rayon == autre.rayon; }
    bool operator!=(const Carte& autre) const { return !(*this == autre); }
};

// The window's background: the embedded decoration, scaled to cover, with the shadows of the cards
// that sit on it, rendered once per size and pixel scale and copied by every later paint.
class Fond
{
public:
    Fond(const void* donnees, std::size_t taille);

    // Paints the background over (0, 0, largeur, hauteur).
    void peindre(juce::Graphics& g, int largeur, int hauteur);
    // The cards changed: the next paint renders again.
    void oublier() { cache = {}; }

    const void* donnees;
    std::size_t taille;
    juce::Image image; // decoded on first use
    juce::Image cache; // the rendered background; invalid until first painted
    std::vector<Carte> cartes;

private:
    void rendre(int largeur, int hauteur, float echelle);
};

} // namespace kerbane::decor
