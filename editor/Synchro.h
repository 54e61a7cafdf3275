#pragma once

#include "editor/ModulationEditor.h"

// The pill under the Rate knob: shows the tempo sync and opens a menu to turn it off or lock the
// LFO to a note value.
class ModulationEditor::Synchro : public juce::Component, public juce::SettableTooltipClient
{
public:
    Synchro(juce::RangedAudioParameter& sync, juce::RangedAudioParameter& note);

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // With the focus, Return, Space or Down opens the menu.
    bool keyPressed(const juce::KeyPress& touche) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    // The Sync menu as it stands, and what choosing one of its results does (0: dismissed).
    juce::PopupMenu menu() const;
    void choisir(int resultat);
    juce::String libelle() const;

    bool actif = false;
    bool survol = false;
    int note = 7;

private:
    void ouvrirMenu();

    juce::ParameterAttachment attacheSync;
    juce::ParameterAttachment attacheNote;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Synchro)
};
