#pragma once

#include "tests/commun/Bureau.h"
#include "tests/commun/BureauPrive.h"
#include "tests/commun/Processus.h"

#include <memory>
#include <optional>

// The built LV2 plug-in in a host we did not write, on a desktop of its own: a private X server
// (Xvfb) with a window manager (openbox), a JACK server on its dummy backend, and jalv.gtk3, which
// embeds the plug-in's window in its own. The host finds only the built bundle.
class SessionJalv
{
public:
    // Empty when the session can run here; else why not (a program missing).
    static juce::String manquants();

    // On a screen of that size (Xvfb's WxHxD).
    explicit SessionJalv(juce::String ecran = "1600x1000x24");
    ~SessionJalv();

    // The plug-in's window, painted; null with the reason in `erreur`. Without `a1x`, the host's
    // window only: the editor is not looked for by its 1x layout.
    bool ouvrir(juce::String& erreur, bool a1x = true);

    // The person at this desktop, with the editor's origin once `ouvrir` found it.
    essai::Personne moi;
    std::optional<essai::FenetreX> fenetre; // the host's window

private:
    juce::StringArray environnement() const;

    juce::File dossier;
    essai::BureauPrive bureau;
    juce::String serveurJack;
    std::unique_ptr<essai::Processus> jack, hote;
};
