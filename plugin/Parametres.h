#pragma once

#include <array>
#include <juce_audio_processors/juce_audio_processors.h>

// The fifteen host parameters, in the order hosts, the link and the saved state see them.
inline constexpr int NOMBRE_PARAMETRES = 15;
extern const std::array<const char*, NOMBRE_PARAMETRES> IDS_PARAMETRES;

juce::AudioProcessorValueTreeState::ParameterLayout reglages();
