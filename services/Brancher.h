#pragma once

#include "services/Membre.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kerbane::reseau
{
// Publishes the tree's parameters through the member and lets the analyser set them, each change
// a host-visible gesture. Non-finite values are ignored.
void brancher(Membre& membre, juce::AudioProcessorValueTreeState& parametres);

// One object per ranged parameter of the processor, in the host's order.
juce::var listeParametres(const juce::AudioProcessor& processeur);
} // namespace kerbane::reseau
