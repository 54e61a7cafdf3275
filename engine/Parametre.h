#pragma once

#include "engine/Tables.h"

#include <array>
#include <cstddef>

namespace modulation
{

// The four modes, in the order of NOMS_MODES and of the "mode" choices.
enum Mode : int
{
    chorus,
    flanger,
    phaser,
    doubler
};
inline constexpr int NOMBRE_MODES = 4;

// Position of each parameter in the table below: the order hosts, the link, the saved state and
// the audio callback's raw values all share.
namespace parametre
{
enum Indice : std::size_t
{
    mode,
    sync,
    rate,
    note,
    depth,
    feedback,
    voix,
    detune,
    delaiChorus,
    delaiDoubler,
    largeur,
    coupeHaut,
    coupeBas,
    mix,
    sortie,
    nombre
};
} // namespace parametre

enum class Genre
{
    choix,   // an index into a list of names (mode, note)
    bascule, // on or off
    entier,  // a whole number
    reel     // a float with a step and a skew
};

// How a plain value becomes the engine's setting, the same on the audio thread, in the editor and
// in Auto.
enum class Arrondi
{
    indice,  // to the nearest integer (ties to even), within the range
    bascule, // above one half is on
    auPas,   // to the nearest step, stored as the float nearest to that decimal value
    aLUnite  // to the nearest integer, ties away from zero
};

// How the host shows a plain value.
enum class Affichage
{
    cadre,       // the framework's own text (choices, bool, int)
    entier,      // whole number
    entierSigne, // whole number, "+" when positive
    rate,        // 2 decimals below 1 Hz, 1 from 1 Hz up
    uneDecimale,
    detune,    // 1 decimal below 10 cents, the shortest form from 10 up
    coupeHaut, // "Off" at the top of the range
    sortie     // 1 decimal, "+" above 0.04 dB
};

struct Parametre
{
    const char* id;
    const char* nom; // shown to the host
    Genre genre;
    // Decimal values as doubles: the engine clamps to them exactly, the host's range takes their
    // nearest floats.
    double minimum, maximum;
    double pas;  // 0 for choices and switches
    float biais; // the normalisable range's skew, 1 when linear
    double defaut;
    const char* unite;       // the host's label, "" when none
    const char* const* noms; // a choice's names, one per index from 0 to `maximum`
    Arrondi arrondi;
    Affichage affichage;
};

// Every parameter's single definition. Exact skews: 0x3E797502 puts the rate's centre at 0.6 Hz;
// 0x3ED0CCDE and 0x3EA9F1A0 put the cuts' centres at their ranges' geometric means.
inline constexpr std::array<Parametre, parametre::nombre> PARAMETRES{{
    {"mode", "Mode", Genre::choix, 0.0, 3.0, 0.0, 1.0f, 0.0, "", NOMS_MODES.data(), Arrondi::indice,
     Affichage::cadre},
    {"sync", "Sync", Genre::bascule, 0.0, 1.0, 0.0, 1.0f, 0.0, "", nullptr, Arrondi::bascule,
     Affichage::cadre},
    {"rate", "Rate", Genre::reel, 0.02, 10.0, 0.01, 0.2436104118824005f, 0.8, "Hz", nullptr, Arrondi::auPas,
     Affichage::rate},
    {"note", "Sync Rate", Genre::choix, 0.0, 10.0, 0.0, 1.0f, 7.0, "", NOMS_NOTES.data(), Arrondi::indice,
     Affichage::cadre},
    {"depth", "Depth", Genre::reel, 0.0, 100.0, 1.0, 1.0f, 50.0, "%", nullptr, Arrondi::aLUnite,
     Affichage::entier},
    {"feedback", "Feedback", Genre::reel, -95.0, 95.0, 1.0, 1.0f, 50.0, "%", nullptr, Arrondi::aLUnite,
     Affichage::entierSigne},
    {"voix", "Voices", Genre::entier, 1.0, 4.0, 1.0, 1.0f, 2.0, "", nullptr, Arrondi::indice,
     Affichage::cadre},
    {"detune", "Detune", Genre::reel, 0.0, 50.0, 0.1, 1.0f, 12.0, "cent", nullptr, Arrondi::auPas,
     Affichage::detune},
    {"delaiChorus", "Chorus Delay", Genre::reel, 3.0, 30.0, 0.1, 1.0f, 10.0, "ms", nullptr, Arrondi::auPas,
     Affichage::uneDecimale},
    {"delaiDoubler", "Doubler Delay", Genre::reel, 10.0, 40.0, 0.1, 1.0f, 22.0, "ms", nullptr, Arrondi::auPas,
     Affichage::uneDecimale},
    {"largeur", "Width", Genre::reel, 0.0, 100.0, 1.0, 1.0f, 100.0, "%", nullptr, Arrondi::aLUnite,
     Affichage::entier},
    {"coupeHaut", "High Cut", Genre::reel, 1000.0, 20000.0, 1.0, 0.40781301259994507f, 12000.0, "Hz", nullptr,
     Arrondi::aLUnite, Affichage::coupeHaut},
    {"coupeBas", "Low Cut", Genre::reel, 20.0, 1000.0, 1.0, 0.3319215774536133f, 80.0, "Hz", nullptr,
     Arrondi::aLUnite, Affichage::entier},
    {"mix", "Mix", Genre::reel, 0.0, 100.0, 1.0, 1.0f, 50.0, "%", nullptr, Arrondi::aLUnite,
     Affichage::entier},
    {"sortie", "Output", Genre::reel, -12.0, 12.0, 0.1, 1.0f, 0.0, "dB", nullptr, Arrondi::auPas,
     Affichage::sortie},
}};

constexpr float defaut(parametre::Indice i)
{
    return static_cast<float>(PARAMETRES[i].defaut);
}

// The engine's setting of a plain value, by the parameter's rounding. Indices are limited to their
// range (a non-finite one counts as 0); other kinds keep any value, non-finite included, for the
// engine sanitises them itself.
float arrondir(parametre::Indice i, float brut);

} // namespace modulation
