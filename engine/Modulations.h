#pragma once

namespace modulation
{

// Stretch of samples over which the engine works ahead on what depends on the input alone (the
// level followed by Flanger and Phaser) or, in steady state, on the LFO and drift alone.
inline constexpr int TRONCON = 64;

// Per sample of a stretch: what the modulation sources ask of each mode.
struct Modulations
{
    double chorus[TRONCON][4];  // voice delays, samples
    double doubler[TRONCON][4]; // take delays, samples
    double flanger[TRONCON][2]; // delay per side, samples
    double phaser[TRONCON][2];  // all-pass coefficient per side
};

} // namespace modulation
