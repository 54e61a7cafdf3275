#include "plugin/Programmes.h"

#include "plugin/Parametres.h"

namespace programmes
{
namespace
{
juce::RangedAudioParameter& parametre(juce::AudioProcessorValueTreeState& arbre, std::size_t i)
{
    return *arbre.getParameter(IDS_PARAMETRES[i]);
}
} // namespace

juce::String nom(int programme)
{
    if (programme == 0) return modulation::NOM_DEFAUT;
    if (programme < 0 || programme >= NOMBRE) return {};
    return juce::String::fromUTF8(modulation::PREREGLAGES[static_cast<std::size_t>(programme - 1)].nom);
}

modulation::Valeurs valeurs(int programme)
{
    // Out of range gives the defaults, whereas nom returns an empty name there.
    if (programme <= 0 || programme >= NOMBRE) return modulation::valeursParDefaut();
    return modulation::PREREGLAGES[static_cast<std::size_t>(programme - 1)].valeurs;
}

modulation::Valeurs actuelles(juce::AudioProcessorValueTreeState& arbre)
{
    modulation::Valeurs v{};
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = arbre.getRawParameterValue(IDS_PARAMETRES[i])->load();
    return v;
}

int correspondant(const modulation::Valeurs& v)
{
    // Tested first, so a preset equal to the defaults reports program 0.
    if (modulation::memesValeurs(v, modulation::valeursParDefaut())) return 0;
    const int k = modulation::prereglageCorrespondant(v);
    return k < 0 ? -1 : duPrereglage(k);
}

namespace
{
void appliquerCeux(juce::AudioProcessorValueTreeState& arbre, const modulation::Valeurs& v, bool tous)
{
    std::array<bool, modulation::parametre::nombre> changes{};
    for (std::size_t i = 0; i < v.size(); ++i)
    {
        auto& p = parametre(arbre, i);
        changes[i] = tous || p.getValue() != p.convertTo0to1(v[i]);
        if (changes[i]) p.beginChangeGesture();
    }
    for (std::size_t i = 0; i < v.size(); ++i)
    {
        auto& p = parametre(arbre, i);
        if (changes[i]) p.setValueNotifyingHost(p.convertTo0to1(v[i]));
    }
    for (std::size_t i = 0; i < v.size(); ++i)
        if (changes[i]) parametre(arbre, i).endChangeGesture();
}
} // namespace

void appliquer(juce::AudioProcessorValueTreeState& arbre, const modulation::Valeurs& v)
{
    appliquerCeux(arbre, v, true);
}

void appliquerChangements(juce::AudioProcessorValueTreeState& arbre, const modulation::Valeurs& v)
{
    appliquerCeux(arbre, v, false);
}
} // namespace programmes
