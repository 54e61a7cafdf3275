#pragma once

#include "engine/Prereglages.h"

#include <juce_core/juce_core.h>

#include <optional>

// A user's preset as a file: the saved state's document with the preset's name and the plug-in's
// version on its element, indented so that it reads in a text editor. No file system here: the
// folder (plugin/DossierPrereglages.h) reads and writes the bytes.
struct PrereglageUtilisateur
{
    juce::String nom;
    modulation::Valeurs valeurs{};
};

namespace fichierPrereglage
{
// Beyond this a file is not read at all: a preset's text is under 2 kB.
inline constexpr juce::int64 TAILLE_MAX = 64 * 1024;
// A name longer than this is cut where it is saved.
inline constexpr int NOM_MAX = 64;

juce::String ecrire(const PrereglageUtilisateur& prereglage);

// The preset a file's bytes hold, or nullopt when they are not one of ours in full: the state
// reader's checks, then a name, and every parameter once with a value inside its range (whole for
// choices, switches and counts). Nothing of a refused file is ever kept.
std::optional<PrereglageUtilisateur> lire(const void* donnees, size_t taille);

// The name as it is kept: control characters out, spaces trimmed, at most NOM_MAX characters;
// empty when nothing is left.
juce::String nomPropre(const juce::String& nom);
} // namespace fichierPrereglage
