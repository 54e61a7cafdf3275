/*
 * Connects a member to the parameter tree through three callbacks: one builds the parameter list,
 * the other two set a parameter by its id, from a normalised or a plain value. Both setters ignore
 * unknown ids and clamp the value before geste applies it. The callbacks hold the tree by
 * reference, so it must outlive their use.
 */
#include "services/Brancher.h"

#include "services/Protocole.h"

#include <cmath>

namespace kerbane::reseau
{
namespace
{
juce::String texteAvecEtiquette(const juce::RangedAudioParameter& p)
{
    auto texte = p.getCurrentValueAsText();
    const auto etiquette = p.getLabel();
    // The label is added only when the text lacks it: "5 ms" with the label "ms" stays as it is.
    if (etiquette.isNotEmpty() && !texte.endsWith(etiquette)) texte << " " << etiquette;
    return texte;
}

void geste(juce::RangedAudioParameter& p, float normalisee)
{
    p.beginChangeGesture();
    p.setValueNotifyingHost(normalisee);
    p.endChangeGesture();
}
} // namespace

juce::var listeParametres(const juce::AudioProcessor& processeur)
{
    juce::Array<juce::var> liste;
    for (auto* parametre : processeur.getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*>(parametre))
        {
            // Read once, so that "valeur" and "brut" describe the same instant.
            const float valeur = p->getValue();
            liste.add(objet({{"id", p->getParameterID()},
                             {"nom", p->getName(40)},
                             {"valeur", valeur},
                             {"brut", p->convertFrom0to1(valeur)},
                             {"texte", texteAvecEtiquette(*p)},
                             {"pas", p->getNumSteps()}}));
        }
    return liste;
}

void brancher(Membre& membre, juce::AudioProcessorValueTreeState& parametres)
{
    membre.fournirParametres = [&parametres] { return listeParametres(parametres.processor); };

    membre.reglerValeur = [&parametres](const juce::String& id, float v)
    {
        auto* p = parametres.getParameter(id);
        if (p == nullptr || !std::isfinite(v)) return;
        geste(*p, juce::jlimit(0.0f, 1.0f, v));
    };

    membre.reglerBrut = [&parametres](const juce::String& id, float v)
    {
        auto* p = parametres.getParameter(id);
        if (p == nullptr || !std::isfinite(v)) return;
        const auto& plage = p->getNormalisableRange();
        // Clamped in plain units, before the conversion, which expects a value inside the range.
        geste(*p, plage.convertTo0to1(juce::jlimit(plage.start, plage.end, v)));
    };
}
} // namespace kerbane::reseau
