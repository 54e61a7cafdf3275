#pragma once

#include "engine/Parametre.h"

namespace modulation
{

// Settings of one engine call. The engine sanitises every field again, so any value is safe.
struct Reglages
{
    int mode = static_cast<int>(defaut(parametre::mode));
    bool sync = defaut(parametre::sync) > 0.5f;
    float rate = defaut(parametre::rate);
    int note = static_cast<int>(defaut(parametre::note));
    double tempo = 120.0;
    float depth = defaut(parametre::depth);
    float feedback = defaut(parametre::feedback);
    int voix = static_cast<int>(defaut(parametre::voix));
    float detune = defaut(parametre::detune);
    float delaiChorus = defaut(parametre::delaiChorus);
    float delaiDoubler = defaut(parametre::delaiDoubler);
    float largeur = defaut(parametre::largeur);
    float coupeHaut = defaut(parametre::coupeHaut);
    float coupeBas = defaut(parametre::coupeBas);
    float mix = defaut(parametre::mix);
    float sortie = defaut(parametre::sortie);
};

} // namespace modulation
