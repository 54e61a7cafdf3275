#pragma once

#include "tests/commun/Processus.h"

#include <memory>

// A desktop of its own for a test: a private X server (Xvfb, on the display number it picks) of a
// given size, with a window manager (openbox). Once open, this process's own X calls (xdotool, xwd,
// xwininfo) go to it.
namespace essai
{
class BureauPrive
{
public:
    // Empty when one can be opened here; else the programs missing.
    static juce::String manquants();

    // On a screen of that size (Xvfb's WxHxD), the servers' logs in `dossier`.
    BureauPrive(juce::String ecran, juce::File dossier);
    ~BureauPrive();

    bool ouvrir(juce::String& erreur);
    // The window manager, then the server, before the folder of their logs goes; this process's X
    // calls go back to the display they went to before.
    void fermer();
    // ":N", once open.
    juce::String affichage() const { return ":" + numero; }

private:
    juce::String ecran, numero, avant;
    juce::File dossier;
    std::unique_ptr<Processus> x, gestionnaire;
};
} // namespace essai
