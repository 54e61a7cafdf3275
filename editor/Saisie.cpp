#include "editor/Saisie.h"

#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"

const char* const ModulationEditor::Saisie::ILLISIBLE = "illisible";

ModulationEditor::Saisie::Saisie(const juce::String& valeur)
{
    setComponentID("saisie");
    setTitle("Saisir une valeur");
    setMultiLine(false);
    setJustification(juce::Justification::centred);
    setIndents(4, 2);
    setFont(chasse(gabarit::TEXTE_SAISIE, true));
    couleurs(false);
    setText(valeur, false);
    selectAll();
    onReturnKey = [this]
    {
        if (surValidation) surValidation(getText());
    };
    onEscapeKey = [this]
    {
        if (surAbandon) surAbandon();
    };
    // A host that embeds the window takes the system's focus for a moment at each click, a click
    // in the field included: the field is given up only if it has not got the keyboard back since.
    onFocusLost = [this]
    {
        juce::MessageManager::callAsync(
            [moi = juce::Component::SafePointer<Saisie>(this)]
            {
                if (moi != nullptr && !moi->hasKeyboardFocus(true) && moi->surAbandon) moi->surAbandon();
            });
    };
    onTextChange = [this] { couleurs(false); };
}

void ModulationEditor::Saisie::couleurs(bool erreur)
{
    const Palette& p = *paletteActuelle;
    setColour(backgroundColourId, p.carte);
    setColour(outlineColourId, erreur ? p.ambre : p.accent);
    setColour(focusedOutlineColourId, erreur ? p.ambre : p.accent);
    setColour(highlightColourId, p.survol);
    setColour(highlightedTextColourId, erreur ? p.ambreFonce : p.texte);
    setColour(textColourId, erreur ? p.ambreFonce : p.texte);
    setColour(juce::CaretComponent::caretColourId, p.accent);
    // textColourId alone applies to text inserted later, so the text already there is recoloured
    // too.
    applyColourToAllText(findColour(textColourId));
}

void ModulationEditor::Saisie::signalerIllisible()
{
    // No change message is sent: it would run onTextChange, which undoes the error colours.
    setText(juce::String::fromUTF8(ILLISIBLE), false);
    couleurs(true);
    selectAll();
}
