#include "tests/editor/Mains.h"

#include "tests/commun/BoucleMessages.h"
#include "tests/editor/ToleranceX11.h"

#include <stdexcept>

namespace essai
{
Mains::Mains(juce::Component& f) : fenetre(f), instant(juce::Time::currentTimeMillis())
{
    tolererErreursX11();
    fenetre.setVisible(true);
    fenetre.addToDesktop(0);
    // A person clicks a window the window manager has made active; Xvfb has none, so the hands
    // activate it once it is mapped. An inactive application's menus close on their first mouse
    // event if it comes 10 ms after they open, as it does on a loaded machine.
    attendreQue(
        [this]
        {
            if (!juce::Process::isForegroundProcess()) fenetre.toFront(true);
            return juce::Process::isForegroundProcess();
        },
        5000);
    pomper(20);
}

Mains::~Mains()
{
    juce::ModifierKeys::currentModifiers = {};
    if (fenetre.isOnDesktop()) fenetre.removeFromDesktop();
}

juce::ComponentPeer& Mains::pair() const
{
    auto* p = fenetre.getPeer();
    if (p == nullptr) throw std::runtime_error("the window is not on the desktop");
    return *p;
}

juce::Point<float> Mains::centre(juce::Component& c) const
{
    return fenetre.getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
}

void Mains::souris(juce::Point<float> p, juce::ModifierKeys etat)
{
    // The system's clock moves on between events, so that nothing reads two as one.
    instant += 20;
    juce::ModifierKeys::currentModifiers = etat;
    pair().handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p, etat,
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, instant);
}

void Mains::deplacer(juce::Point<float> p, juce::ModifierKeys touches)
{
    souris(p, touches.withFlags(boutons.getRawFlags()));
}

void Mains::appuyer(juce::Point<float> p, juce::ModifierKeys touches, juce::ModifierKeys::Flags bouton)
{
    deplacer(p, touches);
    boutons = boutons.withFlags(bouton);
    souris(p, touches.withFlags(boutons.getRawFlags()));
}

void Mains::glisser(juce::Point<float> p, juce::ModifierKeys touches)
{
    souris(p, touches.withFlags(boutons.getRawFlags()));
}

void Mains::relacher(juce::Point<float> p, juce::ModifierKeys touches)
{
    boutons = {};
    souris(p, touches);
}

void Mains::cliquer(juce::Point<float> p, juce::ModifierKeys touches, juce::ModifierKeys::Flags bouton)
{
    appuyer(p, touches, bouton);
    relacher(p, touches);
}

void Mains::roue(juce::Point<float> p, float crans, juce::ModifierKeys touches)
{
    deplacer(p, touches);
    juce::MouseWheelDetails d{};
    d.deltaY = crans * CRAN;
    instant += 20;
    pair().handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, p, instant, d);
}

void Mains::touche(int code, juce::ModifierKeys touches, juce::juce_wchar caractere)
{
    juce::ModifierKeys::currentModifiers = touches;
    pair().handleKeyPress(juce::KeyPress(code, touches, caractere));
    juce::ModifierKeys::currentModifiers = {};
}

void Mains::taper(const juce::String& texte)
{
    for (auto c : texte) touche(static_cast<int>(c), {}, c);
}
} // namespace essai
