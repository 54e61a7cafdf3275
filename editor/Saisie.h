#pragma once

#include "editor/ModulationEditor.h"

#include <functional>

// The small text field a knob opens over its value to take a typed one, in the window's colours.
// Enter proposes the text, Escape or a click elsewhere gives up; both are reported, never acted on
// here, so the owner may close the field.
class ModulationEditor::Saisie : public juce::TextEditor
{
public:
    explicit Saisie(const juce::String& valeur);

    // Shows that the text proposed could not be read; typing again takes the normal colour back.
    void signalerIllisible();

    std::function<void(const juce::String&)> surValidation;
    std::function<void()> surAbandon;

    static const char* const ILLISIBLE;

private:
    void couleurs(bool erreur);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Saisie)
};
