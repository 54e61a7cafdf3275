#pragma once

#include <juce_core/juce_core.h>

// Writes `texte` as UTF-8 to a hidden file of its own beside `cible`, then renames it over
// `cible` in one step: a reader sees the old file or the new one, never a part, and two
// instances writing at once never write into one file. False when anything failed; the
// temporary file is then gone and `cible` as it was.
bool ecrireAtomiquement(const juce::File& cible, const juce::String& texte);
