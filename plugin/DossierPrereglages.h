#pragma once

#include "plugin/FichierPrereglage.h"

#include <optional>
#include <vector>

// The folder of the user's presets, one file each. Read, listed and written on the message thread
// (or the renderer's), never the audio thread. Nothing is cached: each call reads the folder as it
// is, so a file copied there by hand counts at once.
class DossierPrereglages
{
public:
    // $XDG_DATA_HOME/Ondeval/presets (~/.local/share/Ondeval/presets without it) on Linux; the
    // application data folder elsewhere.
    static juce::File parDefaut();
    explicit DossierPrereglages(juce::File dossier = parDefaut());

    static constexpr const char* EXTENSION = ".xml";

    struct Entree
    {
        juce::File fichier;
        juce::String nom;                           // the file's own; its file name when unreadable
        std::optional<modulation::Valeurs> valeurs; // nullopt: the file is not a preset of ours
    };
    // Every preset file, sorted by name (case aside); files being written are left out.
    std::vector<Entree> lister() const;
    // The readable preset of that name, if any.
    std::optional<PrereglageUtilisateur> trouver(const juce::String& nom) const;
    // A file's preset, read with every check; nullopt for anything else.
    static std::optional<PrereglageUtilisateur> lireFichier(const juce::File& fichier);

    // Writes the preset under its name, replacing the preset of that name if there is one: written
    // beside, then renamed over, so that the folder never shows half a file. False when it cannot.
    bool enregistrer(const PrereglageUtilisateur& prereglage) const;
    // False when `ancien` is not there, `nouveau` is taken by another preset, or writing fails.
    bool renommer(const juce::String& ancien, const juce::String& nouveau) const;
    bool supprimer(const juce::String& nom) const;

    // A file name made from a preset's name that cannot leave the folder or hide in it: no path
    // separators or characters systems refuse, no control characters, no leading dot or space,
    // at most 80 bytes before the extension.
    static juce::String nomDeFichier(const juce::String& nom);

    const juce::File dossier;

private:
    std::optional<Entree> entree(const juce::String& nom) const;
};
