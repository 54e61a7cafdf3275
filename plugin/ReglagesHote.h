#pragma once

#include "engine/Reglages.h"
#include "plugin/Parametres.h"

#include <array>
#include <atomic>

// The engine's settings from the parameters' plain values, with the fixed roundings that the
// audio callback, the editor and Auto all share.
using ValeursBrutes = std::array<std::atomic<float>*, NOMBRE_PARAMETRES>;

modulation::Reglages reglagesDepuis(const std::array<float, NOMBRE_PARAMETRES>& bruts, double tempo);
modulation::Reglages reglagesDepuis(const ValeursBrutes& valeurs, double tempo);
