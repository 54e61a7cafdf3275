#pragma once

#include "editor/Commande.h"

#include <functional>

// The header's Auto button: starts the listening, stops it or reverts the applied settings by the
// controller's state, and shows what Auto is doing (label with countdown, pulsing dot, progress).
class ModulationEditor::BoutonAuto : public Commande
{
public:
    explicit BoutonAuto(ModulationProcessor& processeur);

    // Refreshes the label, state and progress from the controller; repaints what changed, and
    // keeps the pulse moving while Auto listens or computes.
    void majEtat();

    void paint(juce::Graphics& g) override;

    std::function<void()> surChangement;
    const juce::String& libelleAffiche() const { return libelle; }
    float progressionAffichee() const { return progression; }

private:
    float fraction() const;
    void cliquer() override;

    ModulationProcessor& processeur;
    juce::String libelle;
    int etatAffiche = 0;
    float progression = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoutonAuto)
};
