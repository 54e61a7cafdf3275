#pragma once

#include "engine/Parametre.h"

#include <array>
#include <juce_audio_processors/juce_audio_processors.h>

// The fifteen host parameters, in the order hosts, the link and the saved state see them.
inline constexpr int NOMBRE_PARAMETRES = static_cast<int>(modulation::parametre::nombre);
inline constexpr auto IDS_PARAMETRES = []
{
    std::array<const char*, NOMBRE_PARAMETRES> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = modulation::PARAMETRES[i].id;
    return ids;
}();

juce::AudioProcessorValueTreeState::ParameterLayout reglages();
