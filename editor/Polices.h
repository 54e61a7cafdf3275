#pragma once

#include <juce_graphics/juce_graphics.h>

// Every font of the window comes from these two.
// The framework's default sans-serif face at height `taille`, bold or plain.
juce::Font police(float taille, bool gras);
// The framework's default monospaced face, "Bold" or "Regular", at height `taille`: knob values.
juce::Font chasse(float taille, bool gras);
// The tracking of the window's spaced capitals.
juce::Font espacee(const juce::Font& font);

// The width of a line of text as laid out in `font`, trailing spaces included.
float largeurTexte(const juce::Font& font, const juce::String& texte);
