#include "plugin/EchelleSauvee.h"

#include "plugin/EtatSauve.h"

#include <charconv>

namespace
{
// As the window's range; the window limits any scale it is given again.
constexpr double MINIMUM = 0.75, MAXIMUM = 2.0;

bool dansLaPlage(double e)
{
    return std::isfinite(e) && e >= MINIMUM && e <= MAXIMUM;
}
} // namespace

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
    xml->createNewChildElement(ELEMENT)->setAttribute("echelle", juce::var(e).toString());
    juce::AudioProcessor::copyXmlToBinary(*xml, etat);
}

void EchelleSauvee::restaurer(const juce::XmlElement* element)
{
    // The whole text a number, whatever the host's locale: the framework's reading would take
    // "1.5x" as 1.5.
    double e = 0.0;
    if (element != nullptr)
    {
        const auto texte = element->getStringAttribute("echelle").toStdString();
        const auto fin = texte.data() + texte.size();
        if (const auto r = std::from_chars(texte.data(), fin, e); r.ec != std::errc() || r.ptr != fin) e = 0.0;
    }
    choisir(e);
}
