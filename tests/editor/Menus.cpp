#include "tests/editor/Menus.h"

#include <gtest/gtest.h>

namespace essai
{
// What the platform does for a pointer at that point of a window: the pointer moves there, the
// button state changes, and the window's peer receives the event.
void evenement(juce::Component& fenetre, juce::Point<int> point, bool appuye)
{
    auto* pair = fenetre.getPeer();
    ASSERT_NE(pair, nullptr);
    const auto global = fenetre.localPointToGlobal(point);
    juce::Desktop::setMousePosition(global);
    juce::ModifierKeys::currentModifiers =
        appuye ? juce::ModifierKeys::currentModifiers.withFlags(juce::ModifierKeys::leftButtonModifier)
               : juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    // In the peer's own coordinates, which a scaled window (a menu over a scaled editor) does not share.
    pair->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, pair->globalToLocal(global.toFloat()),
                           juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}

void cliquer(juce::Component& fenetre, juce::Point<int> point)
{
    evenement(fenetre, point, false);
    evenement(fenetre, point, true);
    evenement(fenetre, point, false);
}

std::vector<Ligne> lignes(juce::Component& menu)
{
    std::vector<Ligne> l;
    for (auto* c : menu.getChildren())
        if (auto* a = c->getAccessibilityHandler())
            l.push_back({a->getTitle(), a->getCurrentState().isChecked(), c,
                         a->getActions().contains(juce::AccessibilityActionType::press)});
    return l;
}
} // namespace essai
