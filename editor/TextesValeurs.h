#pragma once

#include <juce_core/juce_core.h>

// Numbers as the window shows them: a decimal comma, the true minus sign, the unit after a space.
juce::String hertz(double v);
// "+" above 0, "−" below, then |v| with `decimales` places (0: the framework's shortest form).
juce::String signe(double v, int decimales);
juce::String millisecondes(double v);

// One decimal place and a comma; with 0 places the framework's shortest form.
juce::String decimal(double v, int decimales);

// The knobs' own formats: whole percents, detune in cents, the high cut with its "Off".
juce::String pourcent(double v);
juce::String texteDetune(double v);
juce::String texteCoupeHaut(double v);
// A range end as the knobs show it: the true minus sign and a "+" on signed ranges, thousands as "k".
juce::String borne(double v, bool signee);
