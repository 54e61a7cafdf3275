#include "plugin/FichierPrereglage.h"

#include "plugin/EtatSauve.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace fichierPrereglage
{
namespace
{
using modulation::PARAMETRES;

// The shortest text that reads back as the same float: a preset saved from settings gives those
// settings again, bit for bit.
juce::String texteExact(float v)
{
    char tampon[32];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof(tampon), v);
    return erreur == std::errc() ? juce::String(tampon, static_cast<size_t>(fin - tampon))
                                 : juce::String("0");
}

std::optional<float> lireValeur(const juce::String& texte, std::size_t i)
{
    const auto t = texte.trim().toStdString();
    float v = 0.0f;
    const auto [arret, erreur] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || erreur != std::errc() || arret != t.data() + t.size() || !std::isfinite(v)) return {};
    const auto& d = PARAMETRES[i];
    // The range's ends as the host's range holds them: floats of the decimal bounds.
    if (v < static_cast<float>(d.minimum) || v > static_cast<float>(d.maximum)) return {};
    if (d.genre != modulation::Genre::reel && v != std::floor(v)) return {};
    return v;
}
} // namespace

juce::String nomPropre(const juce::String& nom)
{
    juce::String propre;
    for (auto p = nom.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) propre += juce::String::charToString(c);
    }
    return propre.trim().substring(0, NOM_MAX).trim();
}

juce::String ecrire(const PrereglageUtilisateur& prereglage)
{
    juce::XmlElement racine(EtatSauve::TYPE);
    racine.setAttribute("nom", nomPropre(prereglage.nom));
    racine.setAttribute("version", JucePlugin_VersionString);
    for (std::size_t i = 0; i < PARAMETRES.size(); ++i)
    {
        auto* param = racine.createNewChildElement("PARAM");
        param->setAttribute("id", PARAMETRES[i].id);
        param->setAttribute("value", texteExact(prereglage.valeurs[i]));
    }
    return racine.toString();
}

std::optional<PrereglageUtilisateur> lire(const void* donnees, size_t taille)
{
    if (donnees == nullptr || taille == 0 || taille > static_cast<size_t>(TAILLE_MAX)) return {};
    // The state reader's own block around the text: the same checks, one reader.
    juce::MemoryBlock bloc(8 + taille + 1, true);
    const juce::uint32 entete[2] = {juce::ByteOrder::swapIfBigEndian(EtatSauve::MAGIE),
                                    juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(taille))};
    std::memcpy(bloc.getData(), entete, sizeof(entete));
    std::memcpy(static_cast<char*>(bloc.getData()) + 8, donnees, taille);
    const auto xml = EtatSauve::decoder(bloc.getData(), static_cast<int>(bloc.getSize()));
    if (xml == nullptr) return {};

    PrereglageUtilisateur p;
    p.nom = nomPropre(xml->getStringAttribute("nom"));
    if (p.nom.isEmpty()) return {};
    std::array<bool, modulation::parametre::nombre> vu{};
    for (const auto* param : xml->getChildIterator())
    {
        if (!param->hasTagName("PARAM")) return {};
        const auto id = param->getStringAttribute("id");
        std::size_t i = 0;
        while (i < PARAMETRES.size() && id != PARAMETRES[i].id) ++i;
        if (i == PARAMETRES.size() || vu[i]) return {};
        const auto v = lireValeur(param->getStringAttribute("value"), i);
        if (!v) return {};
        p.valeurs[i] = *v;
        vu[i] = true;
    }
    for (const bool present : vu)
        if (!present) return {};
    return p;
}
} // namespace fichierPrereglage
