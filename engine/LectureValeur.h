#pragma once

#include "engine/Parametre.h"

#include <optional>
#include <string_view>

namespace modulation
{

// A value typed by a person for parameter `p`, as the knobs and hosts show it or close to it:
// "1,5 Hz", "1.5", "−3 dB", "-3", "12 kHz", "+50 %", "Off" for the high cut. Nothing when the text is
// not a number in the parameter's unit; the value is not limited to the range.
std::optional<double> lireValeur(std::string_view texte, const Parametre& p);

} // namespace modulation
