#pragma once

#include <juce_core/juce_core.h>

class ModulationProcessor;

// Builds the plug-in's window over the processor as it stands, lets it refresh once as its timer
// would, paints it off-screen at a pixel scale of 1 or 2 and writes it as a PNG. Message thread
// only; false when the file could not be written.
bool capturerEditeur(ModulationProcessor& processeur, const juce::File& fichier, int echelle);
