#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The saved state: the parameter tree as single-line XML in the framework's XML-in-binary block.
namespace EtatSauve
{
void ecrire(juce::AudioProcessorValueTreeState& parametres, juce::MemoryBlock& destination);

// Ignores anything that is not a state of ours; never hands a non-finite value to a parameter.
void lire(juce::AudioProcessorValueTreeState& parametres, const void* donnees, int taille);

// Deepest element nesting of an XML text, counted without parsing it.
int profondeurXml(const juce::String& texte);
} // namespace EtatSauve
