#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace modulation::automod
{

// Nine figures describing a recorded passage; all zero when it cannot be analysed.
struct Empreinte
{
    double notesParSeconde = 0.0;    // events per second of playing time
    double partActive = 0.0;         // share of active 10 ms frames
    double partGrave = 0.0;          // share of the energy below 150 Hz
    double partMedium = 0.0;         // 1 - partGrave - partAigu, at least 0
    double partAigu = 0.0;           // share of the energy above 5 kHz
    double chute = 0.0;              // median level drop 120 ms after an event, dB
    double fluxParSeconde = 0.0;     // spectral-flux peaks per active second
    double attaquesParSeconde = 0.0; // 9 dB rises within 30 ms per active second
    double secondesActives = 0.0;    // active frames x 0.01
};

// Analyses the first two channels of the recording. Allocates freely: worker thread only.
Empreinte analyser(const juce::AudioBuffer<float>& audio, double echantillonnage);

} // namespace modulation::automod
