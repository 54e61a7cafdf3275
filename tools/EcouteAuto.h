#pragma once

#include "auto/Analyse.h"
#include "auto/Resultat.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <optional>
#include <stdexcept>
#include <string>

class ModulationProcessor;
class TeteLecture;

// Auto in the renderer: the input is played to the prepared processor the way a host plays it,
// the real controller listens, computes on its worker and applies its values on the message thread.
struct IssueAuto
{
    bool reussi = false;
    juce::String message;                    // the controller's message: the summary or "Auto : reason."
    kerbane::autoreglage::Resultat resultat; // the values in the computed order
    std::optional<modulation::automod::Empreinte> empreinte; // the analysis, when asked for and computed
};

// An Auto attempt that failed; the renderer exits with status 1 and the controller's message.
struct EchecAuto : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Runs on a thread other than the message thread, which must be dispatching. When the input ends
// before the capture is full, the listening ends at once as the 25-second limit would end it.
IssueAuto ecouterAuto(ModulationProcessor& processeur, juce::AudioFormatReader& lecteur, int bloc,
                      TeteLecture* tete, bool contourne, bool avecEmpreinte);

// {"resume": ..., "erreur": ..., "reglages": [[id, value], ...]} on one line, plus "empreinte".
std::string enJson(const IssueAuto& issue, bool avecEmpreinte);
