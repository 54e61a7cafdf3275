#pragma once

#include "engine/Prereglages.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The host's programs: "Default" (every parameter at its default), then the factory presets in the
// order of their table.
namespace programmes
{
inline constexpr int NOMBRE = 1 + modulation::NOMBRE_PREREGLAGES;

// Empty out of range.
juce::String nom(int programme);
modulation::Valeurs valeurs(int programme);
// The program of the factory preset at that index of the table.
constexpr int duPrereglage(int indice)
{
    return indice + 1;
}

// The plain values the parameters hold now.
modulation::Valeurs actuelles(juce::AudioProcessorValueTreeState& arbre);
// The program whose values those are, every parameter within half a step; -1 for none.
int correspondant(const modulation::Valeurs& v);

// Sets every parameter through the host-notifying path, one gesture each. The gestures are all
// open while the values change, so that hosts record the whole change as one.
void appliquer(juce::AudioProcessorValueTreeState& arbre, const modulation::Valeurs& v);
// The same for the parameters whose value changes only: stepping through presets or switching
// slots tells the host of what moved, nothing else.
void appliquerChangements(juce::AudioProcessorValueTreeState& arbre, const modulation::Valeurs& v);
} // namespace programmes
