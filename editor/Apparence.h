#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kerbane::theme
{
// The window's look-and-feel: the framework's light scheme in the palette's colours, with the help
// texts drawn as the window's cards (card colour, rounded corners, the cards' shadow) and placed
// beside the control they explain.
class Apparence : public juce::LookAndFeel_V4
{
public:
    // The colours of the palette in use, for the framework's menus and tips.
    void appliquerPalette();

    juce::Rectangle<int> getTooltipBounds(const juce::String& texte, juce::Point<int> pointeur,
                                          juce::Rectangle<int> fenetre) override;
    void drawTooltip(juce::Graphics& g, const juce::String& texte, int largeur, int hauteur) override;

    // The control under a point of the window, in the window's coordinates, which a tip keeps
    // clear of; the window sets it.
    std::function<juce::Rectangle<int>(juce::Point<int>)> controleSous;
    // The window's scale: a tip lies in the window's own coordinates, outside the transform its
    // controls are drawn through, and is drawn at that scale itself.
    float echelle = 1.0f;

    // Around a tip's card, room for its shadow.
    static constexpr int MARGE_OMBRE = 26;
};
} // namespace kerbane::theme
