#pragma once

#include "editor/Commande.h"

#include <functional>

// "A | B" in the header: the slot heard lit; a click on the other letter switches to it, its
// values written into the host parameters.
class ModulationEditor::InterrupteurAB : public Commande
{
public:
    explicit InterrupteurAB(ModulationProcessor& processeur);

    void paint(juce::Graphics& g) override;
    // The letter released on is the slot chosen.
    void mouseUp(const juce::MouseEvent& e) override;

    // Repaints when the slot heard changed by another way (a restored state).
    void majEtat();
    std::function<void()> surChangement;

private:
    ModulationProcessor& processeur;
    int actifAffiche = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InterrupteurAB)
};
