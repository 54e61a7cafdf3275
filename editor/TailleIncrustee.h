#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Tells a host that embeds the window in its own the size the window has chosen, as the fixed
// size of the embedded X window (its minimum, maximum and base size hints).
//
// A host's toolkit window grows with a larger window but never shrinks with a smaller one: it
// keeps its size and resizes the embedded window back to it, and the window would take that size
// again at the nearest ratio, so that a smaller size could never be chosen. Told the size, the
// host keeps the window at it (centred in its area) and lets the person shrink its own.
// Nothing on a system without X or for a window of its own (the Standalone's).
class TailleIncrustee : private juce::ComponentListener
{
public:
    explicit TailleIncrustee(juce::Component& fenetre);
    ~TailleIncrustee() override;

    // Follows the window's top-level component and its system window, once the host's side has
    // made them; cheap enough for every tick of the window's timer.
    void suivre();
    // The window has been painted: the framework's first paint of a new system window sets its
    // bounds again, and with them its own hints; the next `suivre` tells the size again.
    void peinte();

private:
    void componentMovedOrResized(juce::Component& c, bool, bool) override;
    void componentBeingDeleted(juce::Component& c) override;
    void annoncer();

    juce::Component& fenetre;
    juce::Component* haut = nullptr;
    const void* annonceA = nullptr; // the system window last told, and the size it was told
    juce::Rectangle<int> annoncee;
    bool peinteDepuis = false; // since the system window was last told

    JUCE_DECLARE_NON_COPYABLE(TailleIncrustee)
};
