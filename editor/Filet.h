#pragma once

#include <juce_graphics/juce_graphics.h>

// One-pixel lines of the 1× layout (separators, card borders) on whole physical pixels: at any
// scale such a line covers one physical pixel or more at its full colour, never a faint smear over
// two. It assumes that the window's origin lies on a whole pixel, as a window's and a picture's do.
// At a whole scale (1×, 2×) the lines already fall on pixels and are drawn exactly as given, so
// those pictures keep every pixel they had.
class Filet
{
public:
    // The pixels `g` draws on, for a component whose origin lies `origine` (in its own units)
    // from the window's: the editor's own painting gives none, a child of it its position.
    explicit Filet(juce::Graphics& g, juce::Point<float> origine = {});

    // A line's thickness: a whole number of physical pixels, at least one, the nearest to one unit.
    float epaisseur() const { return epaisseurLigne; }
    // A strip, its edges moved to the nearest pixel boundaries and its thin side at least one
    // pixel thick.
    juce::Rectangle<float> bande(juce::Rectangle<float> r) const;
    // The path a card's border of epaisseur() is stroked along: inside the card's edges, themselves
    // moved to the nearest pixel boundaries.
    juce::Rectangle<float> bord(juce::Rectangle<float> carte) const;

private:
    float aligne(float v, float decalage) const;

    float physique;
    juce::Point<float> origine;
    float epaisseurLigne;
    bool entiere; // a whole number of physical pixels per unit
};
