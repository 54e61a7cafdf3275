#include "plugin/EchelleSauvee.h"

#include "plugin/EtatSauve.h"

#include <charconv>
#include <cmath>

namespace
{
bool dansLaPlage(double e)
{
    return std::isfinite(e) && e >= EchelleSauvee::MINIMUM && e <= EchelleSauvee::MAXIMUM;
}
} // namespace

double EchelleSauvee::lireEchelle(std::string_view texte)
{
    double e = 0.0;
    const auto* fin = texte.data() + texte.size();
    const auto lu = std::from_chars(texte.data(), fin, e);
    return lu.ec == std::errc() && lu.ptr == fin && dansLaPlage(e) ? e : 0.0;
}

juce::String EchelleSauvee::ecrireEchelle(double e)
{
    char texte[32];
    const auto fin = std::to_chars(texte, texte + sizeof(texte), e).ptr;
    return juce::String(texte, static_cast<std::size_t>(fin - texte));
}

void EchelleSauvee::choisir(double echelle)
{
    lEchelle.store(dansLaPlage(echelle) ? echelle : 0.0);
}

void EchelleSauvee::ajouter(juce::MemoryBlock& etat) const
{
    const double e = lEchelle.load();
    if (e == 0.0 || e == 1.0) return;
    auto xml = EtatSauve::decoder(etat.getData(), static_cast<int>(etat.getSize()));
    if (xml == nullptr) return;
    xml->createNewChildElement(ELEMENT)->setAttribute("echelle", ecrireEchelle(e));
    juce::AudioProcessor::copyXmlToBinary(*xml, etat);
}

void EchelleSauvee::restaurer(const juce::XmlElement* element)
{
    choisir(element != nullptr ? lireEchelle(element->getStringAttribute("echelle").toStdString()) : 0.0);
}
