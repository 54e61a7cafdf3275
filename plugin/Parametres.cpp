#include "plugin/Parametres.h"

#include "engine/LectureValeur.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
using modulation::Affichage;
using modulation::Genre;

juce::String uneDecimale(float v)
{
    return juce::String(static_cast<double>(v), 1);
}

juce::String entier(float v)
{
    return juce::String(juce::roundToInt(v));
}

juce::String texte(Affichage affichage, float v)
{
    switch (affichage)
    {
    case Affichage::entier:
        return entier(v);
    // Rounded before the sign is chosen, so 0.4 shows "0" and not "+0", while 2.6 shows "+3".
    case Affichage::entierSigne:
    {
        const int n = juce::roundToInt(v);
        return (n > 0 ? "+" : "") + juce::String(n);
    }
    // Two decimals below 1, one from there on: 0.25 gives "0.25", and 0.996 rounds to 100
    // hundredths and gives "1.0".
    case Affichage::rate:
        // Decided on the value as shown: the host's 0.01 steps hold 1 Hz as 0.99999994.
        return juce::String(static_cast<double>(v),
                            std::round(static_cast<double>(v) * 100.0) < 100.0 ? 2 : 1);
    case Affichage::uneDecimale:
        return uneDecimale(v);
    // From 10 up, %g drops trailing zeros: 12.5 stays "12.5" and 20 becomes "20".
    case Affichage::detune:
    {
        if (v < 10.0f) return uneDecimale(v);
        char t[32];
        std::snprintf(t, sizeof(t), "%g", static_cast<double>(v));
        return t;
    }
    // 19999.5 is where rounding would reach 20000, so the top of the range reads "Off" and never
    // as a number.
    case Affichage::coupeHaut:
        return v >= 19999.5f ? juce::String("Off") : entier(v);
    // The threshold keeps the plus sign off values that print as zero, such as 0.03.
    case Affichage::sortie:
        return (v > 0.04f ? "+" : "") + uneDecimale(v);
    case Affichage::cadre:
        break;
    }
    return juce::String(static_cast<double>(v));
}

// The framework's switch keeps whatever raw value a host gives it and reads it back as is: a host
// that wrote 0.34 would read 0.34 from the plug-in (through a VST3 controller's resync after a
// restore, for one) while the switch is off and its state says 0. It reads back 0 or 1, as the
// framework's choices and whole numbers read back their own steps.
class Bascule final : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

private:
    float getValue() const override { return get() ? 1.0f : 0.0f; }
};

// The maximum is the last valid index, so the loop includes it: a maximum of 3 lists four names.
juce::StringArray noms(const modulation::Parametre& p)
{
    juce::StringArray liste;
    for (int i = 0; i <= static_cast<int>(p.maximum); ++i) liste.add(p.noms[i]);
    return liste;
}

std::unique_ptr<juce::RangedAudioParameter> parametre(modulation::parametre::Indice i)
{
    const auto& p = modulation::PARAMETRES[i];
    const juce::ParameterID id{p.id, 1};
    switch (p.genre)
    {
    case Genre::choix:
        return std::make_unique<juce::AudioParameterChoice>(id, p.nom, noms(p), static_cast<int>(p.defaut));
    case Genre::bascule:
        return std::make_unique<Bascule>(id, p.nom, p.defaut > 0.5);
    case Genre::entier:
        return std::make_unique<juce::AudioParameterInt>(
            id, p.nom, static_cast<int>(p.minimum), static_cast<int>(p.maximum), static_cast<int>(p.defaut));
    case Genre::reel:
        break;
    }
    const juce::NormalisableRange<float> plage(static_cast<float>(p.minimum), static_cast<float>(p.maximum),
                                               static_cast<float>(p.pas), p.biais);
    return std::make_unique<juce::AudioParameterFloat>(
        id, p.nom, plage, static_cast<float>(p.defaut),
        juce::AudioParameterFloatAttributes()
            .withLabel(p.unite)
            .withStringFromValueFunction([affichage = p.affichage](float v, int)
                                         { return texte(affichage, v); })
            .withValueFromStringFunction(
                [&p](const juce::String& t)
                {
                    // What the window shows reads back ("1,5 Hz", "−3 dB", "12 kHz", "Off"); any other
                    // text as the framework reads it.
                    if (const auto v = modulation::lireValeur(t.toStdString(), p))
                        return static_cast<float>(std::clamp(*v, p.minimum, p.maximum));
                    return t.getFloatValue();
                }));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout reglages()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (std::size_t i = 0; i < modulation::parametre::nombre; ++i)
        layout.add(parametre(static_cast<modulation::parametre::Indice>(i)));
    return layout;
}
