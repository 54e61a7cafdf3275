#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

class Filet;
struct Palette;

// What the display's views share: their legend rows, section titles, curve strokes, grid lines and
// the colours of stereo positions.

// A legend: a colour and its text, left to right.
using Legende = std::vector<std::pair<juce::Colour, juce::String>>;

// A legend row: a small rounded square in each colour, then its text.
void pastilles(juce::Graphics& g, juce::Rectangle<float> zone, const Legende& elements);

namespace vues
{
juce::String utf8(const char* texte);
juce::Colour alpha(juce::Colour c, int a);

// A section title above a zone.
void titre(juce::Graphics& g, const juce::String& texte, juce::Rectangle<float> zone);
// A soft wide stroke under a thin one, for the curves and the takes' traces.
void traitCourbe(juce::Graphics& g, const juce::Path& p, juce::Colour c);
// The grid's one-pixel lines, on whole physical pixels.
void ligneH(juce::Graphics& g, const Filet& filet, juce::Colour c, juce::Rectangle<float> z, float y);
void ligneV(juce::Graphics& g, const Filet& filet, juce::Colour c, float x, float haut, float bas);

// Voice or take colour by its stereo position: indigo on the left, mint on the right, both
// fading towards the neutral ink near the centre.
juce::Colour couleurPosition(const Palette& p, double position);

double borne01(double v);
} // namespace vues
