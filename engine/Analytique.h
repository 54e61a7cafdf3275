#pragma once

#include "engine/Paire.h"

namespace modulation
{

// Pair of all-pass chains whose outputs are 90 degrees apart over the audio band, so that
// sqrt(a^2 + b^2) follows a signal's envelope without ripple. Both sides run at once.
class Analytique
{
public:
    void effacer();

    // One sample in; a is chain A's current output, b chain B's output of the previous sample.
    void pas(Paire x, Paire& a, Paire& b);

private:
    // Each section only looks two samples back, so its history is kept per sample parity:
    // the values written at sample n are read again at n + 2.
    struct Banc
    {
        Paire entree;
        Paire sortiesA[4];
        Paire sortiesB[4];
    };

    Banc bancs[2] = {};
    Paire retardB = {};
    int parite = 0;
};

} // namespace modulation
