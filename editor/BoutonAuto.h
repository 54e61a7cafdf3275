#pragma once

#include "editor/ModulationEditor.h"

#include <functional>

// The header's Auto button: starts the listening, stops it or reverts the applied settings by the
// controller's state, and shows what Auto is doing (label with countdown, pulsing dot, progress).
class ModulationEditor::BoutonAuto : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit BoutonAuto(ModulationProcessor& processeur);

    // Refreshes the label, state and progress from the controller; repaints what changed, and
    // keeps the pulse moving while Auto listens or computes.
    void majEtat();

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // With the focus, Return or Space clicks.
    bool keyPressed(const juce::KeyPress& touche) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    std::function<void()> surChangement;
    const juce::String& libelleAffiche() const { return libelle; }
    float progressionAffichee() const { return progression; }

private:
    float fraction() const;
    void cliquer();

    ModulationProcessor& processeur;
    juce::String libelle;
    int etatAffiche = 0;
    float progression = 0.0f;
    bool sousSouris = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoutonAuto)
};
