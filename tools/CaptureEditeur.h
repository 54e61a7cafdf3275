#pragma once

#include <juce_core/juce_core.h>

class ModulationProcessor;

// Builds the plug-in's window over the processor as it stands, lets it refresh once as its timer
// would, paints it off-screen at a scale from 0.75 to 2, whatever size a window would open at,
// and writes it as a PNG. Message thread only; false when the file could not be written.
bool capturerEditeur(ModulationProcessor& processeur, const juce::File& fichier, double echelle);
