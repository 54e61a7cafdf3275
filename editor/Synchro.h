#pragma once

#include "editor/Commande.h"

// The pill under the Rate knob: shows the tempo sync and opens a menu to turn it off or lock the
// LFO to a note value.
class ModulationEditor::Synchro : public Commande
{
public:
    Synchro(juce::RangedAudioParameter& sync, juce::RangedAudioParameter& note);

    void paint(juce::Graphics& g) override;
    // With the focus, Down opens the menu too.
    bool keyPressed(const juce::KeyPress& touche) override;

    // The Sync menu as it stands, and what choosing one of its results does (0: dismissed).
    juce::PopupMenu menu() const;
    void choisir(int resultat);
    juce::String libelle() const;

    bool actif = false;
    int note = 7;

private:
    // Opens the menu.
    void cliquer() override;

    juce::ParameterAttachment attacheSync;
    juce::ParameterAttachment attacheNote;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Synchro)
};
