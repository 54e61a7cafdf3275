#pragma once

#include "editor/Commande.h"

// The pill in the header, left of the Auto button: shows the factory preset that the settings are
// (or "Préréglages" when they are none) and opens a menu of the presets, grouped by mode.
class ModulationEditor::BoutonPrereglages : public Commande,
                                            private juce::AudioProcessorParameter::Listener,
                                            private juce::AsyncUpdater
{
public:
    explicit BoutonPrereglages(ModulationProcessor& processeur);
    ~BoutonPrereglages() override;

    void paint(juce::Graphics& g) override;

    // The text shown, the triangle aside.
    juce::String libelle() const;

    // The host program the settings are (0 "Default", then the presets), -1 for none.
    int programme = -1;

private:
    // Opens the menu.
    void cliquer() override;
    juce::PopupMenu menu() const;
    void parameterValueChanged(int, float) override { triggerAsyncUpdate(); }
    void parameterGestureChanged(int, bool) override {}
    void handleAsyncUpdate() override;

    ModulationProcessor& processeur;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoutonPrereglages)
};
