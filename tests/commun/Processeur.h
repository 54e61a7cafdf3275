#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What a host does to a processor, in the tests' words.
namespace essai
{
// The same mono or stereo layout in and out, then the host's preparation at that rate and block
// size; false, with nothing prepared, when the processor refuses the layout.
bool preparer(juce::AudioProcessor& p, double echantillonnage, int canaux, int bloc);

// Sets a parameter from its plain value as a host does, so listeners and the host are told.
void poser(juce::AudioProcessorValueTreeState& etat, const char* id, float plain);
float brut(const juce::AudioProcessorValueTreeState& etat, const char* id);

// The state a host saves, and restores.
juce::MemoryBlock sauver(juce::AudioProcessor& p);
void charger(juce::AudioProcessor& p, const juce::MemoryBlock& b);
// A state block's XML text, without the framework's binary envelope.
juce::String texteEtat(const juce::MemoryBlock& b);
} // namespace essai
