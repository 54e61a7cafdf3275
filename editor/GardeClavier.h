#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the keyboard on the control a click or the window's own code gave it to.
//
// A host that embeds the window in its own (its window keeps the system's focus and passes the
// keys on) takes the system's focus for a moment at each click; the window takes it back, and the
// framework then hands the keyboard to the control that had it before, undoing the click's choice.
// Held here: when the keyboard moves without a click or a key to another control of the window,
// it is given back to the one held. A key no control uses (Tab among them) ends the hold, so that
// the framework's own moves stand.
class GardeClavier : private juce::MouseListener, private juce::FocusChangeListener, private juce::KeyListener
{
public:
    explicit GardeClavier(juce::Component& fenetre);
    ~GardeClavier() override;

    // Gives `c` the keyboard and holds it there.
    void tenir(juce::Component& c);

private:
    void mouseDown(const juce::MouseEvent& e) override;
    void globalFocusChanged(juce::Component* actuel) override;
    bool keyPressed(const juce::KeyPress& touche, juce::Component* origine) override;

    juce::Component& fenetre;
    juce::Component::SafePointer<juce::Component> tenu;

    JUCE_DECLARE_NON_COPYABLE(GardeClavier)
};
