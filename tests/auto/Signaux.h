#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Test material for the listening analysis and Auto, deterministic.
namespace essai
{
// A steady sine on every channel.
juce::AudioBuffer<float> sinus(double echantillonnage, int longueur, double frequence, float amplitude,
                               int canaux = 2);

// Notes of `frequence` every `periode` seconds from `premiere` on, each starting at full amplitude
// and decaying exponentially with time constant `tau` seconds, cut to silence after `duree` seconds.
juce::AudioBuffer<float> notes(double echantillonnage, double secondes, double premiere, double periode,
                               double duree, double tau, double frequence = 1000.0, float amplitude = 0.5f,
                               int canaux = 2);

// White noise (fixed seed) scaled to `amplitude`.
juce::AudioBuffer<float> bruit(int longueur, float amplitude, int canaux = 2);
} // namespace essai
