#pragma once

#include <juce_core/juce_core.h>

// The user's own settings, shared by every instance: the size a new window opens at and the
// window's theme. A small text file of "key=value" lines in the user's configuration folder;
// anything in it that does not read leaves that setting at its default.
struct ReglagesUtilisateur
{
    enum Theme
    {
        automatique,
        clair,
        sombre
    };

    double echelle = 0.0; // 0: none chosen
    Theme theme = automatique;

    // A file longer than this is not read at all.
    static constexpr std::size_t OCTETS_MAX = 4096;

    static ReglagesUtilisateur lire(const void* donnees, std::size_t taille);
    juce::String ecrire() const;

    // $XDG_CONFIG_HOME/Ondeval/reglages, ~/.config/Ondeval/reglages without it.
    static juce::File fichierParDefaut();
    // The file's settings; the defaults when it is missing or unreadable.
    static ReglagesUtilisateur charger(const juce::File& fichier = fichierParDefaut());
    // On the message thread, never the audio thread: replaces the file in one step.
    bool enregistrer(const juce::File& fichier = fichierParDefaut()) const;

    bool operator==(const ReglagesUtilisateur& autre) const
    {
        return echelle == autre.echelle && theme == autre.theme;
    }
};
