#pragma once

#include <juce_graphics/juce_graphics.h>

namespace modulation
{

// Draws the product logo: the icon's bars with the left end of their row at p.x and their
// vertical middle at p.y, then the wordmark, whose capitals are `taille` pixels high and centred
// on p.y. The bars take a gradient from `debut` (bottom left) to `fin` (top right); the wordmark
// is filled with `texte` at opacity `opacite`.
void dessinerLogo(juce::Graphics& g, juce::Point<float> p, float taille, juce::Colour texte, float opacite,
                  juce::Colour debut, juce::Colour fin);

// The logo's three outlines as parsed, in their own units: the faint and the solid bar rows in a
// 100 x 100 box, the wordmark in font units with its baseline at y = 0.
enum class TraceLogo
{
    barresA,
    barresB,
    motLogo
};
const juce::Path& traceLogo(TraceLogo quoi);

} // namespace modulation
