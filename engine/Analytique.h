#pragma once

#include "engine/Paire.h"

namespace modulation
{

struct Noyaux;

// Pair of all-pass chains whose outputs are 90 degrees apart over the audio band, so that
// sqrt(a^2 + b^2) follows a signal's envelope without ripple. Both sides run at once.
class Analytique
{
public:
    void effacer();

    // One sample in; a is chain A's current output, b chain B's output of the previous sample.
    // Without `noyaux`, the baseline instruction set's kernel.
    void pas(Paire x, Paire& a, Paire& b);
    void pas(const Noyaux& noyaux, Paire x, Paire& a, Paire& b);

    // Each section only looks two samples back, so its history is kept per sample parity: the
    // values written at sample n are read again at n + 2. A section's chain A and chain B outputs
    // sit side by side (A left, A right, B left, B right), one 256-bit register where there is one.
    struct Banc
    {
        Paire entree;
        alignas(32) double sorties[4][4];
    };

    Banc bancs[2] = {};
    Paire memoireB = {}; // chain B's latest output, handed out as b by the next `pas`
    int parite = 0;
};

} // namespace modulation
