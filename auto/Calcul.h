#pragma once

#include "auto/Resultat.h"
#include "engine/Reglages.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace modulation::automod
{

// Turns a recorded passage into settings: sound check, profile from the track name or the sound,
// preset, note value, Mix measured through a private engine, summary. `tempo` is 0 when the host
// never gave one; `tempsParMesure` is the bar length in quarter notes. Worker thread only.
kerbane::autoreglage::Resultat calculer(const juce::AudioBuffer<float>& audio, double echantillonnage,
                                        const juce::String& piste, double tempo, double tempsParMesure);

// The note value (index into NOMS_NOTES) whose synced LFO rate is closest to `cible` Hz, dotted and
// triplet values paying a small penalty; ties keep the shorter note.
int choisirNote(double tempo, double tempsParMesure, double cible);

// Wet-only level of the engine over the recording, in dB relative to the recording itself.
double niveauHumide(const juce::AudioBuffer<float>& audio, double echantillonnage, const Reglages& reglages);

// The Mix whose wet-to-dry ratio brings a wet level `niveau` (dB) to `cibleHumide` dB, within 10..mixMax.
float mixPourNiveau(double niveau, double cibleHumide, float mixMax);

} // namespace modulation::automod
