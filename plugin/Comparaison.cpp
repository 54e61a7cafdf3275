#include "plugin/Comparaison.h"

#include "plugin/EchelleSauvee.h"
#include "plugin/EtatSauve.h"
#include "plugin/Parametres.h"
#include "plugin/Programmes.h"

namespace
{
const char* lettre(Comparaison::Emplacement e)
{
    return e == Comparaison::a ? "A" : "B";
}

Comparaison::Emplacement autreQue(Comparaison::Emplacement e)
{
    return e == Comparaison::a ? Comparaison::b : Comparaison::a;
}
} // namespace

Comparaison::Emplacement Comparaison::actif() const
{
    const std::lock_guard<std::mutex> garde(verrou);
    return lActif;
}

std::optional<modulation::Valeurs> Comparaison::autre() const
{
    const std::lock_guard<std::mutex> garde(verrou);
    return lAutre;
}

bool Comparaison::differents(juce::AudioProcessorValueTreeState& arbre) const
{
    const auto actuelles = programmes::actuelles(arbre);
    const std::lock_guard<std::mutex> garde(verrou);
    return lAutre && !modulation::memesValeurs(*lAutre, actuelles);
}

void Comparaison::basculer(juce::AudioProcessorValueTreeState& arbre)
{
    const auto actuelles = programmes::actuelles(arbre);
    modulation::Valeurs cible;
    {
        const std::lock_guard<std::mutex> garde(verrou);
        cible = lAutre.value_or(actuelles);
        lAutre = actuelles;
        lActif = autreQue(lActif);
    }
    programmes::appliquerChangements(arbre, cible);
}

void Comparaison::copier(juce::AudioProcessorValueTreeState& arbre, Emplacement depuis)
{
    const auto actuelles = programmes::actuelles(arbre);
    modulation::Valeurs cible;
    {
        const std::lock_guard<std::mutex> garde(verrou);
        if (depuis == lActif)
        {
            lAutre = actuelles;
            return;
        }
        cible = lAutre.value_or(actuelles);
    }
    programmes::appliquerChangements(arbre, cible);
}

void Comparaison::ajouter(juce::AudioProcessorValueTreeState& arbre, juce::MemoryBlock& etat) const
{
    const auto actuelles = programmes::actuelles(arbre);
    modulation::Valeurs autres;
    Emplacement inactif;
    {
        const std::lock_guard<std::mutex> garde(verrou);
        if (!lAutre || modulation::memesValeurs(*lAutre, actuelles)) return;
        autres = *lAutre;
        inactif = autreQue(lActif);
    }
    auto xml = EtatSauve::decoder(etat.getData(), static_cast<int>(etat.getSize()));
    if (xml == nullptr) return;
    auto e = std::make_unique<juce::XmlElement>(ELEMENT);
    e->setAttribute("nom", lettre(inactif));
    // In the tree's order and written as it writes its own values: the two slots read the same.
    for (const auto* heard : xml->getChildWithTagNameIterator("PARAM"))
        for (std::size_t i = 0; i < autres.size(); ++i)
            if (heard->getStringAttribute("id") == IDS_PARAMETRES[i])
            {
                auto* param = e->createNewChildElement("PARAM");
                param->setAttribute("id", IDS_PARAMETRES[i]);
                param->setAttribute("value", juce::var(static_cast<double>(autres[i])).toString());
            }
    xml->addChildElement(e.release());
    juce::AudioProcessor::copyXmlToBinary(*xml, etat);
}

namespace
{
// The framework's single-line writer breaks a long run of attributes that follows a text node with
// a null line ending, and so crashes. A state holds no text: none is written back.
void sansTexte(juce::XmlElement& e)
{
    e.deleteAllTextElements();
    for (auto* enfant : e.getChildIterator()) sansTexte(*enfant);
}
} // namespace

Comparaison::Separe Comparaison::separer(const void* donnees, int taille)
{
    Separe s;
    auto xml = EtatSauve::decoder(donnees, taille);
    if (xml == nullptr) return s;
    if (auto* e = xml->getChildByName(ELEMENT)) s.emplacement = std::make_unique<juce::XmlElement>(*e);
    if (auto* e = xml->getChildByName(EchelleSauvee::ELEMENT)) s.fenetre = std::make_unique<juce::XmlElement>(*e);
    // A preset file's document restored as a state brings its name and version: the tree would keep
    // them and write them into every state after.
    if (s.emplacement == nullptr && s.fenetre == nullptr && xml->getNumAttributes() == 0) return s;
    xml->removeAllAttributes();
    for (const char* nom : {ELEMENT, EchelleSauvee::ELEMENT})
        while (auto* autre = xml->getChildByName(nom)) xml->removeChildElement(autre, true);
    sansTexte(*xml);
    juce::AudioProcessor::copyXmlToBinary(*xml, s.parametres);
    return s;
}

void Comparaison::restaurer(juce::AudioProcessorValueTreeState& arbre, const juce::XmlElement* e)
{
    const auto actuelles = programmes::actuelles(arbre);
    if (e == nullptr)
    {
        const std::lock_guard<std::mutex> garde(verrou);
        lActif = a;
        lAutre.reset();
        return;
    }
    auto autres = actuelles;
    for (std::size_t i = 0; i < autres.size(); ++i)
    {
        const auto* param = e->getChildByAttribute("id", IDS_PARAMETRES[i]);
        if (param == nullptr || !param->hasTagName("PARAM") || !param->hasAttribute("value")) continue;
        const auto texte = param->getStringAttribute("value");
        if (!EtatSauve::valeurLisible(texte)) continue;
        // Held to the range and the step as the parameter holds the values it is given.
        auto& p = *arbre.getParameter(IDS_PARAMETRES[i]);
        autres[i] =
            p.convertFrom0to1(p.convertTo0to1(static_cast<float>(param->getDoubleAttribute("value"))));
    }
    const std::lock_guard<std::mutex> garde(verrou);
    // The element names the slot it holds; the slot heard is the other one.
    lActif = e->getStringAttribute("nom") == "A" ? b : a;
    lAutre = autres;
}
