/*
 * Makes the window's fonts from the framework's default faces and measures a line by laying out
 * its glyphs.
 */
#include "editor/Polices.h"

juce::Font police(float taille, bool gras)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), taille,
                      gras ? juce::Font::bold : juce::Font::plain);
}

juce::Font chasse(float taille, bool gras)
{
    return juce::Font(juce::Font::getDefaultMonospacedFontName(), gras ? "Bold" : "Regular", taille);
}

juce::Font espacee(const juce::Font& font)
{
    return font.withExtraKerningFactor(0.16f);
}

float largeurTexte(const juce::Font& font, const juce::String& texte)
{
    juce::GlyphArrangement glyphes;
    glyphes.addLineOfText(font, texte, 0.0f, 0.0f);
    // From glyph 0, with -1 for all the rest; true counts whitespace glyphs in the box.
    return glyphes.getBoundingBox(0, -1, true).getWidth();
}
