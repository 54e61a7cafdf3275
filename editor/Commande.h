#pragma once

#include "editor/ModulationEditor.h"

// What the window's push-buttons and cards share: the pointing hand, the hover, a click on a
// release inside, Return and Space for a click, and when the focus ring shows. The framework hands
// a just-activated window's focus to its first control; that is not a person's choice, so the ring
// shows only for a focus Tab brought, and stays while the window is away and back.
class ModulationEditor::Commande : public juce::Component, public juce::SettableTooltipClient
{
public:
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& touche) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    // The pointer is over it.
    bool survol = false;
    // Its focus ring is drawn: it has the keyboard focus, and a person gave it.
    bool anneau() const;

protected:
    // `clavier`: Tab reaches it. A click never gives it the focus, so it leaves no ring behind.
    Commande(const char* id, bool clavier);
    // A release inside, or Return or Space while it has the focus.
    virtual void cliquer() {}
    // A key it used: the person is at the keyboard here, whoever gave the focus.
    void montrerAnneau();

private:
    bool focusChoisi = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Commande)
};
