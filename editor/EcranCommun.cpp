#include "editor/EcranCommun.h"

#include "editor/Filet.h"
#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"

#include <algorithm>
#include <cmath>

void pastilles(juce::Graphics& g, juce::Rectangle<float> zone, const Legende& elements)
{
    const Palette& p = *paletteActuelle;
    // The row has a budget of 300 pixels whatever the zone's width; only the zone's corner is
    // used.
    float x = zone.getX(), reste = 300.0f;
    const auto font = police(gabarit::TEXTE_LEGENDE, false);
    for (const auto& [couleur, texte] : elements)
    {
        g.setColour(couleur);
        g.fillRoundedRectangle(x, zone.getY() + 3.5f, 7, 7, 2);
        g.setColour(p.texteSecondaire);
        g.setFont(font);
        g.drawText(texte, juce::Rectangle<float>(x + 11, zone.getY(), std::max(0.0f, reste - 11), 14),
                   juce::Justification::centredLeft, false);
        // Swatch and gap take 11 and the space after the text 14: a text of 60 advances by 85 and
        // leaves 215.
        const float pas = std::min(reste, largeurTexte(font, texte) + 11 + 14);
        x += pas;
        reste -= pas;
    }
}

namespace vues
{
juce::String utf8(const char* texte)
{
    return juce::String::fromUTF8(texte);
}

juce::Colour alpha(juce::Colour c, int a)
{
    // The cast selects JUCE's 0 to 255 overload rather than the one taking a float from 0 to 1.
    return c.withAlpha(static_cast<juce::uint8>(a));
}

void titre(juce::Graphics& g, const juce::String& texte, juce::Rectangle<float> zone)
{
    g.setColour(paletteActuelle->titreEcran);
    g.setFont(espacee(police(gabarit::TEXTE_TITRE_ECRAN, true)));
    // Sits above the zone, not in it: a zone starting at 34 has its title at 8.
    g.drawText(texte, juce::Rectangle<float>(zone.getX(), zone.getY() - 26, 140, 12),
               juce::Justification::centredLeft, false);
}

void traitCourbe(juce::Graphics& g, const juce::Path& p, juce::Colour c)
{
    // The wide stroke at about 18% opacity goes first, as a glow under the thin one at 92%.
    g.setColour(alpha(c, 0x2E));
    g.strokePath(p, juce::PathStrokeType(6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(alpha(c, 0xEB));
    g.strokePath(p, juce::PathStrokeType(1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void ligneH(juce::Graphics& g, const Filet& filet, juce::Colour c, juce::Rectangle<float> z, float y)
{
    g.setColour(c);
    g.fillRect(filet.bande({z.getX(), std::round(y), z.getWidth(), 1.0f}));
}

void ligneV(juce::Graphics& g, const Filet& filet, juce::Colour c, float x, float haut, float bas)
{
    g.setColour(c);
    g.fillRect(filet.bande({std::round(x), haut, 1.0f, bas - haut}));
}

juce::Colour couleurPosition(const Palette& p, double position)
{
    // Blends towards texteFort near the centre: -1 or beyond is pure accent, -0.5 is 30% blended,
    // and within 0.05 of zero it is texteFort itself.
    if (position < -0.05)
        return p.accent.interpolatedWith(p.texteFort,
                                         static_cast<float>(0.6 * juce::jlimit(0.0, 1.0, 1 + position)));
    if (position > 0.05)
        return p.accentMenthe.interpolatedWith(
            p.texteFort, static_cast<float>(0.6 * juce::jlimit(0.0, 1.0, 1 - position)));
    return p.texteFort;
}

double borne01(double v)
{
    // Written so that NaN fails both tests and gives 0.
    return v > 1.0 ? 1.0 : (v > 0.0 ? v : 0.0);
}
} // namespace vues
