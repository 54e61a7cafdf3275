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
    return hasKeyboardFocus(false);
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
    cliquer();
    return true;
}

void ModulationEditor::Commande::focusGained(FocusChangeType)
{
    repaint();
}

void ModulationEditor::Commande::focusLost(FocusChangeType)
{
    repaint();
}
