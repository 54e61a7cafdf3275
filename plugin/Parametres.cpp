#include "plugin/Parametres.h"

#include "engine/Tables.h"

#include <cstdio>

const std::array<const char*, NOMBRE_PARAMETRES> IDS_PARAMETRES = {
    "mode",        "sync",         "rate",    "note",      "depth",    "feedback", "voix",  "detune",
    "delaiChorus", "delaiDoubler", "largeur", "coupeHaut", "coupeBas", "mix",      "sortie"};

namespace
{
using Flottant = juce::AudioParameterFloat;
using Attributs = juce::AudioParameterFloatAttributes;
using Texte = juce::String (*)(float);

juce::String entier(float v)
{
    return juce::String(juce::roundToInt(v));
}

juce::String entierSigne(float v)
{
    const int n = juce::roundToInt(v);
    return (n > 0 ? "+" : "") + juce::String(n);
}

juce::String texteRate(float v)
{
    return juce::String(static_cast<double>(v), v < 1.0f ? 2 : 1);
}

juce::String texteDetune(float v)
{
    if (v < 10.0f) return juce::String(static_cast<double>(v), 1);
    char texte[32];
    std::snprintf(texte, sizeof(texte), "%g", static_cast<double>(v));
    return texte;
}

juce::String texteCoupeHaut(float v)
{
    return v >= 19999.5f ? juce::String("Off") : entier(v);
}

juce::String texteSortie(float v)
{
    return (v > 0.04f ? "+" : "") + juce::String(static_cast<double>(v), 1);
}

juce::String uneDecimale(float v)
{
    return juce::String(static_cast<double>(v), 1);
}

std::unique_ptr<Flottant> flottant(const char* id, const char* nom, juce::NormalisableRange<float> plage,
                                   float defaut, const char* etiquette, Texte texte)
{
    return std::make_unique<Flottant>(juce::ParameterID{id, 1}, nom, plage, defaut,
                                      Attributs().withLabel(etiquette).withStringFromValueFunction(
                                          [texte](float v, int) { return texte(v); }));
}

template <typename Noms>
juce::StringArray tableau(const Noms& noms)
{
    juce::StringArray liste;
    for (const char* nom : noms) liste.add(nom);
    return liste;
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout reglages()
{
    using Plage = juce::NormalisableRange<float>;
    // Exact skews: 0x3E797502, 0x3ED0CCDE, 0x3EA9F1A0 (centres 0.6 Hz, geometric means of the cuts).
    constexpr float biaisRate = 0.2436104118824005f;
    constexpr float biaisCoupeHaut = 0.40781301259994507f;
    constexpr float biaisCoupeBas = 0.3319215774536133f;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"mode", 1}, "Mode",
                                                            tableau(modulation::NOMS_MODES), 0));
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"sync", 1}, "Sync", false));
    layout.add(flottant("rate", "Rate", Plage(0.02f, 10.0f, 0.01f, biaisRate), 0.8f, "Hz", texteRate));
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"note", 1}, "Sync Rate",
                                                            tableau(modulation::NOMS_NOTES), 7));
    layout.add(flottant("depth", "Depth", Plage(0.0f, 100.0f, 1.0f), 50.0f, "%", entier));
    layout.add(flottant("feedback", "Feedback", Plage(-95.0f, 95.0f, 1.0f), 50.0f, "%", entierSigne));
    layout.add(std::make_unique<juce::AudioParameterInt>(juce::ParameterID{"voix", 1}, "Voices", 1, 4, 2));
    layout.add(flottant("detune", "Detune", Plage(0.0f, 50.0f, 0.1f), 12.0f, "cent", texteDetune));
    layout.add(flottant("delaiChorus", "Chorus Delay", Plage(3.0f, 30.0f, 0.1f), 10.0f, "ms", uneDecimale));
    layout.add(
        flottant("delaiDoubler", "Doubler Delay", Plage(10.0f, 40.0f, 0.1f), 22.0f, "ms", uneDecimale));
    layout.add(flottant("largeur", "Width", Plage(0.0f, 100.0f, 1.0f), 100.0f, "%", entier));
    layout.add(flottant("coupeHaut", "High Cut", Plage(1000.0f, 20000.0f, 1.0f, biaisCoupeHaut), 12000.0f,
                        "Hz", texteCoupeHaut));
    layout.add(
        flottant("coupeBas", "Low Cut", Plage(20.0f, 1000.0f, 1.0f, biaisCoupeBas), 80.0f, "Hz", entier));
    layout.add(flottant("mix", "Mix", Plage(0.0f, 100.0f, 1.0f), 50.0f, "%", entier));
    layout.add(flottant("sortie", "Output", Plage(-12.0f, 12.0f, 0.1f), 0.0f, "dB", texteSortie));
    return layout;
}
