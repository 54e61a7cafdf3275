#include "editor/GardeClavier.h"

GardeClavier::GardeClavier(juce::Component& f) : fenetre(f)
{
    // Told of every click in the window after the control clicked has handled it, and of the keys
    // that no control used.
    fenetre.addMouseListener(this, true);
    fenetre.addKeyListener(this);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

GardeClavier::~GardeClavier()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    fenetre.removeKeyListener(this);
    fenetre.removeMouseListener(this);
}

void GardeClavier::tenir(juce::Component& c)
{
    tenu = &c;
    if (!c.hasKeyboardFocus(false)) c.grabKeyboardFocus();
}

void GardeClavier::mouseDown(const juce::MouseEvent& e)
{
    // What the click chose: the control clicked, the control it lies in, or the one it hands the
    // keyboard to (a knob's slider). A click on what takes no keyboard leaves the hold as it was.
    auto* actuel = juce::Component::getCurrentlyFocusedComponent();
    auto* clique = e.originalComponent;
    if (actuel == nullptr || clique == nullptr || !fenetre.isParentOf(actuel)) return;
    if (actuel == clique || actuel->isParentOf(clique) || clique->isParentOf(actuel)) tenu = actuel;
}

void GardeClavier::globalFocusChanged(juce::Component* actuel)
{
    if (tenu == nullptr) return;
    if (!tenu->isShowing() || !fenetre.isParentOf(tenu))
    {
        tenu = nullptr;
        return;
    }
    // Another control of this window got it back: give it to the one held. Anything else (another
    // window, the focus gone from the window) is not ours to change.
    if (actuel != nullptr && actuel != tenu.getComponent() && fenetre.isParentOf(actuel) &&
        !tenu->isParentOf(actuel))
        tenu->grabKeyboardFocus();
}

bool GardeClavier::keyPressed(const juce::KeyPress&, juce::Component*)
{
    tenu = nullptr;
    return false;
}
