#pragma once

#include "auto/Auto.h"
#include "auto/Resultat.h"

#include <atomic>
#include <juce_audio_basics/juce_audio_basics.h>

namespace kerbane::reseau
{
class Membre;
}

namespace modulation::automod
{

// What a plug-in instance knows of its host, where the processor keeps it: the track name in the
// link member, the tempo and the bar length as the audio thread publishes them (the tempo counts
// only once the host has given one).
struct SourcesHote
{
    kerbane::reseau::Membre& membre;
    const std::atomic<bool>& tempoRecu;
    const std::atomic<double>& tempoHote;
    const std::atomic<double>& tempsParMesure;
};

// Auto's compute function for a plug-in instance, on the worker thread: calculer over the recording
// with what the host says as it starts. Locks only the member's mutex, inside Membre::nomPiste.
kerbane::autoreglage::Resultat calculerPourInstance(const SourcesHote& hote,
                                                    const juce::AudioBuffer<float>& enregistrement,
                                                    double echantillonnage);

// calculerPourInstance bound to one instance, as its controller takes it (Auto::fonctionCalcul).
kerbane::autoreglage::Auto::FonctionCalcul fonctionCalculInstance(SourcesHote hote);

} // namespace modulation::automod
