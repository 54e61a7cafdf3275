#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ModulationProcessor;

// The renderer's presets: the factory's (the host's programs) and the user's folder.
namespace choixPrereglage
{
// Applies the preset NAME or FILE on the message thread: a factory preset, else the user's of
// that name (a factory one wins a tie, with a warning on stderr), else a file. Throws std::runtime_error with
// a one-line message for an unknown name or a file that is not a whole preset of ours.
void appliquer(ModulationProcessor& processeur, const juce::String& nomOuFichier);

// Saves what the parameters hold as the user's preset of that name; prints where. Throws when it
// cannot be written.
void enregistrer(ModulationProcessor& processeur, const juce::String& nom);

// One line per preset, name TAB mode TAB "factory" or "user": the host's programs first, then the
// user's readable presets. Unreadable files are left out with a warning on stderr.
void lister(ModulationProcessor& processeur);
} // namespace choixPrereglage
