#include "editor/TextesValeurs.h"

#include <cmath>

namespace
{
const juce::String moins = juce::String::fromUTF8("\xE2\x88\x92"); // U+2212
}

juce::String decimal(double v, int decimales)
{
    return juce::String(v, decimales).replaceCharacter('.', ',');
}

juce::String hertz(double v)
{
    if (v >= 10000.0) return juce::String(juce::roundToInt(v / 1000.0)) + " kHz";
    if (v >= 1000.0) return decimal(v / 1000.0, 1) + " kHz";
    // Below 1 Hz as shown: a parameter's 0.01 steps hold 1 Hz as 0.99999994, which reads "1,0 Hz".
    if (v < 10.0) return decimal(v, std::round(v * 100.0) < 100.0 ? 2 : 1) + " Hz";
    return juce::String(juce::roundToInt(v)) + " Hz";
}

juce::String signe(double v, int decimales)
{
    const juce::String prefixe = v > 0.0 ? juce::String("+") : v < 0.0 ? moins : juce::String();
    return prefixe + decimal(std::abs(v), decimales);
}

juce::String millisecondes(double v)
{
    return (v < 10.0 ? decimal(v, 1) : juce::String(juce::roundToInt(v))) + " ms";
}

juce::String pourcent(double v)
{
    return juce::String(juce::roundToInt(v)) + " %";
}

juce::String texteDetune(double v)
{
    return decimal(v, v < 10.0 ? 1 : 0) + " cents";
}

// A range end as the knobs show it, from the parameter's own range: the true minus sign and a "+"
// on signed ranges, thousands as "k".
juce::String borne(double v, bool signee)
{
    if (std::abs(v) >= 1000.0) return decimal(v / 1000.0, 0) + "k";
    return signee ? signe(v, 0) : decimal(v, 0);
}

juce::String texteCoupeHaut(double v)
{
    return v >= 19999.5 ? juce::String("Off") : hertz(v);
}
