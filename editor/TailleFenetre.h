#pragma once

#include "plugin/EchelleSauvee.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The window's scale: one factor for the whole window, its size round(1080·e) × round(732·e).
// The height follows the rounded width, so that every size has exactly one scale, width / 1080.
namespace tailleFenetre
{
inline constexpr double MINIMUM = EchelleSauvee::MINIMUM, MAXIMUM = EchelleSauvee::MAXIMUM;

double limitee(double e);
// The size at scale `e`, limited to the range.
juce::Point<int> taille(double e);
// The largest scale in range whose window fits in largeur × hauteur.
double pour(int largeur, int hauteur);
// Whether largeur × hauteur is one of the window's sizes.
bool juste(int largeur, int hauteur);

// Keeps the ratio on a drag or a host's request, and snaps the height to the width's size.
class Contrainte : public juce::ComponentBoundsConstrainer
{
public:
    Contrainte();
    void checkBounds(juce::Rectangle<int>& zone, const juce::Rectangle<int>& precedente,
                     const juce::Rectangle<int>& limites, bool haut, bool gauche, bool bas,
                     bool droite) override;
};
} // namespace tailleFenetre
