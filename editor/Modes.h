#pragma once

#include "editor/ModulationEditor.h"

// The four mode cards under the header; a click on a card selects its mode.
class ModulationEditor::Modes : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit Modes(juce::RangedAudioParameter& parametreMode);

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    // With the focus, Left and Right choose the neighbouring mode.
    bool keyPressed(const juce::KeyPress& touche) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    // The card under a point, -1 in a gap or outside.
    int carteA(juce::Point<float> position) const;
    // Card i's span, a float width: (w - 30) / 4 with 10-pixel gaps.
    juce::Rectangle<float> carte(int i) const;

    int mode = 0;
    int survol = -1;

private:
    juce::ParameterAttachment attache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Modes)
};
