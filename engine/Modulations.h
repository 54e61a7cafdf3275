#pragma once

#include "engine/Paire.h"

namespace modulation
{

// Stretch of samples over which the engine works ahead on what depends on the input alone (the
// level followed by Flanger and Phaser) or, in steady state, on the LFO and drift alone.
inline constexpr int TRONCON = 32;

// Per sample of a stretch: what the modulation sources ask of each mode.
struct Modulations
{
    double chorus[TRONCON][4];  // voice delays, samples
    double doubler[TRONCON][4]; // take delays, samples
    double flanger[TRONCON][2]; // delay per side, samples
    double phaser[TRONCON][2];  // all-pass coefficient per side
};

// Per sample of a stretch: what the final mix needs once the resonant modes' level control has run.
struct Echantillon
{
    double entree[2];    // the dry input as it arrived
    double humide[4][2]; // wet pair per active mode; Flanger and Phaser before their loop gain
    double boucle[4][2]; // what entered the Flanger (1) and Phaser (2) loops
    double sec[4], effet[4], poids[4];
    double gainSortie;
    bool actif[4];
};

struct Troncon
{
    double niveaux[TRONCON];       // input level of each sample, from the analytic filter
    double enveloppes[TRONCON];    // input level followed by Flanger and Phaser
    double niveauxBoucle[TRONCON]; // the Phaser loop's level, when boucleSeule measured it
    Paire boucles[TRONCON]; // what entered the Flanger's loop, when boucleSeule ran it (right 0 in mono)
    Modulations modulations;
    Echantillon echantillons[TRONCON];
};

} // namespace modulation
