#include "editor/Commande.h"

ModulationEditor::Commande::Commande(const char* id, bool clavier)
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus(clavier);
    setMouseClickGrabsKeyboardFocus(false);
    setComponentID(id);
}

bool ModulationEditor::Commande::anneau() const
{
    return focusChoisi && hasKeyboardFocus(false);
}

void ModulationEditor::Commande::mouseEnter(const juce::MouseEvent&)
{
    survol = true;
    repaint();
}

void ModulationEditor::Commande::mouseExit(const juce::MouseEvent&)
{
    survol = false;
    repaint();
}

void ModulationEditor::Commande::mouseUp(const juce::MouseEvent& e)
{
    // A press dragged out and released elsewhere does nothing.
    if (e.x < 0 || e.y < 0 || e.x >= getWidth() || e.y >= getHeight()) return;
    cliquer();
}

bool ModulationEditor::Commande::keyPressed(const juce::KeyPress& touche)
{
    if (touche.getModifiers().isAnyModifierKeyDown()) return false;
    if (touche.getKeyCode() != juce::KeyPress::returnKey && touche.getKeyCode() != juce::KeyPress::spaceKey)
        return false;
    montrerAnneau();
    cliquer();
    return true;
}

void ModulationEditor::Commande::montrerAnneau()
{
    focusChoisi = true;
    repaint();
}

void ModulationEditor::Commande::focusGained(FocusChangeType cause)
{
    // The window giving back the focus it had comes "directly", as does the framework's hand-out
    // to the first control: either way what was shown before stays.
    if (cause == focusChangedByTabKey) focusChoisi = true;
    repaint();
}

void ModulationEditor::Commande::focusLost(FocusChangeType)
{
    // Lost to another control of the window; not when the whole window loses the focus.
    if (auto* c = getCurrentlyFocusedComponent(); c != nullptr && getTopLevelComponent()->isParentOf(c))
        focusChoisi = false;
    repaint();
}
