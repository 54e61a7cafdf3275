#pragma once

#include "auto/Ecoute.h"
#include "engine/Parametre.h"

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

// A profile's label, outcome and preset, in each parameter's own unit. `delai` is the Doubler delay
// in Doubler mode and the Chorus delay otherwise; `cadence` 0 means no LFO speed (Doubler);
// `mixFixe` 0 means the Mix is measured to reach `cibleHumide` dB, then kept at most `mixMax`.
struct Preregle
{
    const char* libelle; // UTF-8
    const char* issue;   // UTF-8
    Mode mode;
    int voix;
    float depth, feedback, detune, delai, largeur, coupeHaut, coupeBas;
    double cadence;
    double cibleHumide;
    float mixFixe;
    float mixMax;
};

extern const std::array<Preregle, 9> PREREGLES;

// The profile that the analysed sound suggests (never choeurs or effets).
int profilDuSon(const Empreinte& e);

// The profile that the track name says, or nothing when the sound has to decide.
std::optional<int> profilDuNom(const juce::String& piste, const Empreinte& e);

} // namespace modulation::automod
