#include "plugin/ReglagesUtilisateur.h"

#include "plugin/EcritureAtomique.h"
#include "plugin/EchelleSauvee.h"

#include <cstdlib>
#include <string_view>

namespace
{
constexpr const char* THEMES[] = {"automatique", "clair", "sombre"};

std::string_view sansBlancs(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}
} // namespace

ReglagesUtilisateur ReglagesUtilisateur::lire(const void* donnees, std::size_t taille)
{
    ReglagesUtilisateur r;
    if (donnees == nullptr || taille > OCTETS_MAX) return r;
    std::string_view reste(static_cast<const char*>(donnees), taille);
    while (!reste.empty())
    {
        const auto fin = reste.find('\n');
        const auto ligne = reste.substr(0, fin);
        reste = fin == std::string_view::npos ? std::string_view() : reste.substr(fin + 1);
        const auto egal = ligne.find('=');
        if (egal == std::string_view::npos) continue;
        const auto cle = sansBlancs(ligne.substr(0, egal)), valeur = sansBlancs(ligne.substr(egal + 1));
        if (cle == "echelle")
        {
            if (const double e = EchelleSauvee::lireEchelle(valeur); e > 0.0) r.echelle = e;
        }
        else if (cle == "theme")
        {
            for (int t = automatique; t <= sombre; ++t)
                if (valeur == THEMES[t]) r.theme = static_cast<Theme>(t);
        }
    }
    return r;
}

juce::String ReglagesUtilisateur::ecrire() const
{
    juce::String texte;
    if (echelle > 0.0) texte << "echelle=" << EchelleSauvee::ecrireEchelle(echelle) << "\n";
    texte << "theme=" << THEMES[theme] << "\n";
    return texte;
}

juce::File ReglagesUtilisateur::fichierParDefaut()
{
    // The XDG rule: a relative value is to be ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const auto base = xdg != nullptr && xdg[0] == '/'
                          ? juce::File(juce::String::fromUTF8(xdg))
                          : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
    return base.getChildFile("Ondeval").getChildFile("reglages");
}

ReglagesUtilisateur ReglagesUtilisateur::charger(const juce::File& fichier)
{
    // Only a regular file of a sane size is opened: not a folder, not a device that never ends.
    if (!fichier.existsAsFile() || fichier.getSize() > static_cast<juce::int64>(OCTETS_MAX)) return {};
    juce::FileInputStream flux(fichier);
    if (!flux.openedOk()) return {};
    juce::MemoryBlock octets;
    flux.readIntoMemoryBlock(octets, static_cast<ssize_t>(OCTETS_MAX + 1));
    return lire(octets.getData(), octets.getSize());
}

bool ReglagesUtilisateur::enregistrer(const juce::File& fichier) const
{
    return fichier.getParentDirectory().createDirectory() && ecrireAtomiquement(fichier, ecrire());
}
