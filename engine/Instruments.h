#pragma once

#include "engine/Parametre.h"

#include <array>

namespace modulation::automod
{

// A profile's label, outcome and preset, in each parameter's own unit. `delai` is the Doubler delay
// in Doubler mode and the Chorus delay otherwise; `vitesse` 0 means no LFO speed (Doubler);
// `mixFixe` 0 means the Mix is measured to reach `cibleHumide` dB, then kept at most `mixMax`.
struct Preregle
{
    const char* libelle; // UTF-8
    const char* issue;   // UTF-8
    Mode mode;
    int voix;
    float depth, feedback, detune, delai, largeur, coupeHaut, coupeBas;
    double vitesse;
    double cibleHumide;
    float mixFixe;
    float mixMax;
};

// Auto's nine instrument profiles, numbered as Auto reports them. Here, free of the framework, so
// that the factory presets are built from the same rows.
// Label, outcome, mode, voix, depth, feedback, detune, delay, largeur, coupeHaut, coupeBas, vitesse (Hz),
// wet target (dB), fixed Mix, largest Mix.
// clang-format off
inline constexpr std::array<Preregle, 9> REGLAGES_PROFILS{{
    {"Voix lead",     "Doubler discret",                               doubler, 2, 0,  0,  8,  20, 80,  9000,  150, 0.0,  -10.0, 0,  60},
    {"Voix rap",      "Doubler serré",                                 doubler, 2, 0,  0,  6,  14, 70,  8000,  180, 0.0,  -12.0, 0,  60},
    {"Chœurs",        "Doubler épais",                                 doubler, 4, 0,  0,  15, 26, 100, 10000, 150, 0.0,  -4.0,  0,  60},
    {"Guitare",       "Chorus léger",                                  chorus,  2, 30, 0,  12, 8,  80,  20000, 120, 0.7,  -7.0,  0,  60},
    {"Nappe / pad",   "Chorus large",                                  chorus,  3, 45, 0,  12, 14, 100, 20000, 150, 0.35, -3.0,  0,  60},
    {"Lead / synthé", "Chorus",                                        chorus,  2, 35, 0,  12, 10, 90,  20000, 150, 0.6,  -6.0,  0,  60},
    {"Basse",         "Chorus, le grave reste net (Low Cut 250 Hz)",   chorus,  2, 30, 0,  12, 9,  60,  8000,  250, 0.5,  -8.0,  0,  40},
    {"Batterie",      "Flanger lent",                                  flanger, 2, 60, 40, 12, 10, 100, 20000, 80,  0.2,  0.0,   25, 60},
    {"Effets",        "Phaser",                                        phaser,  2, 70, 45, 12, 10, 100, 20000, 80,  0.25, 0.0,   50, 60},
}};
// clang-format on

} // namespace modulation::automod
