#pragma once

#include "engine/Paire.h"

namespace modulation
{

// The Phaser's loop: six first-order all-pass stages per side, the last one's output fed back to
// the first. Runs on the audio thread.
class BouclePhaser
{
public:
    void effacer();

    // One sample of both sides (the left alone in mono) at the stages' coefficients `coefs`, the loop
    // fed back by fb: the wet pair into sortie. A side that runs away starts again from silence.
    void traiter(const double (&coefs)[2], double xG, double xD, double fb, bool stereo, double (&sortie)[2]);

    // What entered the loop at the last sample, per side (the right only in stereo).
    const double* entree() const { return entreeBoucle; }

private:
    Paire etats[6] = {}; // stage k of the left and right chains
    double sortieBoucle[2] = {};
    double entreeBoucle[2] = {};
};

} // namespace modulation
