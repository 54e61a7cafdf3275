#pragma once

#include "engine/Reglages.h"

#include <juce_core/juce_core.h>

namespace modulation::automod
{

// The one-line French summary of a choice, for example
// "Batterie (nom de la piste) à 120 BPM : Flanger lent — Rate 2 bars (0,25 Hz), Depth 60 %, Feedback 40 %,
// Mix 25 %". `tempo` is 0 when unknown.
juce::String resume(int profil, bool auSon, const Reglages& reglages, double tempo, double tempsParMesure);

// "Rate 1/4 (2,0 Hz)" when synced, "Rate 0,35 Hz" otherwise.
juce::String texteVitesse(const Reglages& reglages, double tempsParMesure);

} // namespace modulation::automod
