#pragma once

// A pointer on the windows a test shows, menus included, as the platform moves it: the X server's
// pointer moves there and the window's peer receives the event. Tests using it run alone.
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace essai
{
void evenement(juce::Component& fenetre, juce::Point<int> point, bool appuye);
void cliquer(juce::Component& fenetre, juce::Point<int> point);

// A shown menu's rows, by their text: section headers, items, separators (empty).
struct Ligne
{
    juce::String texte;
    bool coche;
    juce::Component* composant;
    bool actif; // it can be chosen
};
std::vector<Ligne> lignes(juce::Component& menu);
} // namespace essai
