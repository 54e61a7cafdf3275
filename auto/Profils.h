#pragma once

#include "auto/Analyse.h"
#include "engine/Instruments.h"

#include <array>
#include <juce_core/juce_core.h>
#include <optional>

namespace modulation::automod
{

// The nine instrument profiles, numbered as Auto reports them.
enum Profil : int
{
    voixLead,
    voixRap,
    choeurs,
    guitare,
    nappe,
    leadSynthe,
    basse,
    batterie,
    effets
};

// The profile that the analysed sound suggests (never choeurs or effets).
int profilDuSon(const Empreinte& e);

// The profile that the track name says, or nothing when the sound has to decide.
std::optional<int> profilDuNom(const juce::String& piste, const Empreinte& e);

} // namespace modulation::automod
