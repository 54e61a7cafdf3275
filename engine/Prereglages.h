#pragma once

#include "engine/Instruments.h"
#include "engine/Parametre.h"

#include <array>

namespace modulation
{

using Valeurs = std::array<float, parametre::nombre>; // plain values, in parameter order

// A factory preset: a French name and a value for every parameter.
struct Prereglage
{
    const char* nom; // UTF-8
    Valeurs valeurs;
};

inline constexpr int NOMBRE_PREREGLAGES = 15;
// The host's first program, every parameter at its default, before the presets.
inline constexpr const char* NOM_DEFAUT = "Default";

// First the nine instrument starting points, built from Auto's own rows so that the two never
// drift apart, then sounds that show each mode off.
extern const std::array<Prereglage, NOMBRE_PREREGLAGES> PREREGLAGES;

// Every parameter at its default.
Valeurs valeursParDefaut();

// Half of a parameter's step, within which a value counts as the preset's; choices, switches and
// whole numbers step by 1.
double demiPas(parametre::Indice i);

// Whether every value lies within half a step of the other's.
bool memesValeurs(const Valeurs& a, const Valeurs& b);

// The index of the preset that the values match, or -1.
int prereglageCorrespondant(const Valeurs& valeurs);

} // namespace modulation
