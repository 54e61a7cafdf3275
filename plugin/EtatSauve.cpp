#include "plugin/EtatSauve.h"

#include <cmath>

namespace EtatSauve
{
namespace
{
constexpr juce::uint32 MAGIE = 0x21324356;
// A valid state is two levels deep; the framework's parser recurses per level.
constexpr int PROFONDEUR_MAX = 16;
} // namespace

void ecrire(juce::AudioProcessorValueTreeState& parametres, juce::MemoryBlock& destination)
{
    const auto copie = parametres.copyState();
    if (const auto xml = copie.createXml()) juce::AudioProcessor::copyXmlToBinary(*xml, destination);
}

int profondeurXml(const juce::String& texte)
{
    int profondeur = 0, maximum = 0;
    auto p = texte.getCharPointer();
    for (auto precedent = static_cast<juce::juce_wchar>(0); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '<')
        {
            const auto suite = *p;
            if (suite == '/')
                --profondeur;
            else if (suite != '?' && suite != '!')
                maximum = std::max(maximum, ++profondeur);
        }
        else if (c == '>' && precedent == '/')
        {
            --profondeur;
        }
        precedent = c;
    }
    return maximum;
}

void lire(juce::AudioProcessorValueTreeState& parametres, const void* donnees, int taille)
{
    if (donnees == nullptr || taille <= 8 || juce::ByteOrder::littleEndianInt(donnees) != MAGIE) return;
    const auto longueur =
        static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(donnees, 4)));
    if (longueur <= 0) return;

    const auto texte =
        juce::String::fromUTF8(static_cast<const char*>(donnees) + 8, std::min(longueur, taille - 8));
    if (profondeurXml(texte) > PROFONDEUR_MAX) return;

    const auto xml = juce::parseXML(texte);
    if (xml == nullptr || !xml->hasTagName(parametres.state.getType().toString())) return;

    // "nan" and "inf" parse as numbers: let such parameters take their defaults instead.
    for (auto* param : xml->getChildIterator())
        if (param->hasAttribute("value") && !std::isfinite(param->getDoubleAttribute("value")))
            param->removeAttribute("value");

    parametres.replaceState(juce::ValueTree::fromXml(*xml));
}
} // namespace EtatSauve
