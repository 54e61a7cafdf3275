#pragma once

namespace modulation
{

// Settings of one engine call. The engine sanitises every field again, so any value is safe.
struct Reglages
{
    int mode = 0;
    bool sync = false;
    float rate = 0.8f;
    int note = 7;
    double tempo = 120.0;
    float depth = 50.0f;
    float feedback = 50.0f;
    int voix = 2;
    float detune = 12.0f;
    float delaiChorus = 10.0f;
    float delaiDoubler = 22.0f;
    float largeur = 100.0f;
    float coupeHaut = 12000.0f;
    float coupeBas = 80.0f;
    float mix = 50.0f;
    float sortie = 0.0f;
};

} // namespace modulation
