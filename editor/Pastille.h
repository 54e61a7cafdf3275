#pragma once

#include "editor/Commande.h"

#include <functional>

// A small pill of the header that does one thing when clicked: the preset arrows, the A/B copy.
class ModulationEditor::Pastille : public Commande
{
public:
    Pastille(const char* id, const juce::String& texte, const juce::String& aide);

    void paint(juce::Graphics& g) override;

    // A new text, repainted only when it changes.
    void changerTexte(const juce::String& nouveau);
    const juce::String& texte() const { return leTexte; }

    std::function<void()> surClic;
    // -1 or +1: a triangle pointing left or right in place of the text, which stays its title.
    int fleche = 0;

private:
    void cliquer() override;

    juce::String leTexte;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Pastille)
};
