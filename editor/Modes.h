#pragma once

#include "editor/Commande.h"

// The four mode cards under the header; a click on a card selects its mode.
class ModulationEditor::Modes : public Commande
{
public:
    explicit Modes(juce::RangedAudioParameter& parametreMode);

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    // With the focus, Left and Right choose the neighbouring mode.
    bool keyPressed(const juce::KeyPress& touche) override;

    // The card under a point, -1 in a gap or outside.
    int carteA(juce::Point<float> position) const;
    // Card i's span, a float width: (w - 30) / 4 with 10-pixel gaps.
    juce::Rectangle<float> carte(int i) const;

    int mode = 0;
    int carteSurvolee = -1; // the card under the pointer

private:
    juce::ParameterAttachment attache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Modes)
};
