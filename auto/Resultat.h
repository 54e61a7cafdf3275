#pragma once

#include <juce_core/juce_core.h>
#include <utility>
#include <vector>

namespace kerbane::autoreglage
{

// One Auto computation: the values to set, in order, as (parameter ID, plain value), the summary,
// and the reason of a failure (empty on success; a failure whatever `reglages` holds).
struct Resultat
{
    std::vector<std::pair<juce::String, float>> reglages;
    juce::String resume;
    juce::String erreur;
};

} // namespace kerbane::autoreglage
