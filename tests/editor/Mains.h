#pragma once

// A person's hands on a window put on the desktop: mouse, wheel and keys enter through the window's
// peer, the way the system hands them to the framework, which then finds the component under the
// pointer, gives focus, detects drags and double clicks and moves focus on Tab.
#include <juce_gui_basics/juce_gui_basics.h>

namespace essai
{
struct Mains
{
    // Puts `fenetre` on the desktop (under Xvfb) for the hands' lifetime.
    explicit Mains(juce::Component& fenetre);
    ~Mains();

    // Positions are in the window's coordinates.
    void deplacer(juce::Point<float> p, juce::ModifierKeys touches = {});
    void appuyer(juce::Point<float> p, juce::ModifierKeys touches = {},
                 juce::ModifierKeys::Flags bouton = juce::ModifierKeys::leftButtonModifier);
    void glisser(juce::Point<float> p, juce::ModifierKeys touches = {});
    void relacher(juce::Point<float> p, juce::ModifierKeys touches = {});
    void cliquer(juce::Point<float> p, juce::ModifierKeys touches = {},
                 juce::ModifierKeys::Flags bouton = juce::ModifierKeys::leftButtonModifier);
    // One notch is what the X server's wheel button gives the framework.
    void roue(juce::Point<float> p, float crans, juce::ModifierKeys touches = {});
    void touche(int code, juce::ModifierKeys touches = {}, juce::juce_wchar caractere = 0);
    void taper(const juce::String& texte);

    // The centre of a component, in the window's coordinates.
    juce::Point<float> centre(juce::Component& c) const;

    static constexpr float CRAN = 50.0f / 256.0f;

    juce::Component& fenetre;

private:
    void souris(juce::Point<float> p, juce::ModifierKeys etat);
    juce::ComponentPeer& pair() const;
    juce::ModifierKeys boutons;
    juce::int64 instant;
};

// The X server's own pointer, which the tests on one display share: put back where it was when a
// test that moved it ends.
struct RetourPointeur
{
    juce::Point<int> ou = juce::Desktop::getMousePosition();
    ~RetourPointeur() { juce::Desktop::setMousePosition(ou); }
};
} // namespace essai
