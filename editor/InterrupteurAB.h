#pragma once

#include "editor/ModulationEditor.h"

#include <functional>

// "A | B" in the header: the slot heard lit; a click on the other letter switches to it, its
// values written into the host parameters.
class ModulationEditor::InterrupteurAB : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit InterrupteurAB(ModulationProcessor& processeur);

    void paint(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    // Repaints when the slot heard changed by another way (a restored state).
    void majEtat();
    std::function<void()> surChangement;

private:
    ModulationProcessor& processeur;
    int actifAffiche = -1;
    bool survol = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InterrupteurAB)
};
