#pragma once

#include "editor/ModulationEditor.h"

#include <functional>

// A rotary knob that draws itself (label, graduated arc, knurled body, cap, pointer, end labels,
// value) around an invisible slider attached to one parameter. Mix is the large one.
class ModulationEditor::Bouton : public juce::Component, public juce::SettableTooltipClient
{
public:
    // Null texts stand for empty ones.
    Bouton(juce::AudioProcessorValueTreeState& etat, const juce::String& id, const char* nom, bool grand,
           std::function<juce::String(double)> texte, const char* gauche, const char* droite,
           const char* sousTitre);
    ~Bouton() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Hooks the editor may set: grey the knob out, replace its value text (when non-empty), its label.
    std::function<bool()> inactif;
    std::function<juce::String()> texteRemplacement;
    std::function<juce::String()> nomRemplacement;

    // The label, end labels and value as drawn now.
    juce::String nomAffiche() const;
    std::pair<juce::String, juce::String> bouts() const { return {gauche, droite}; }
    juce::String texteAffiche() const;
    bool estInactif() const;
    // The value as a proportion of the range, 0..1.
    double proportion();

    juce::Slider reglage;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attache;
    juce::String nom, gauche, droite, sousTitre;
    bool grand;
    std::function<juce::String(double)> texte;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Bouton)
};
