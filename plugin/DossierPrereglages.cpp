#include "plugin/DossierPrereglages.h"

#include "plugin/EcritureAtomique.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace
{
constexpr int OCTETS_NOM_FICHIER = 80;

// The order of names for a person: case and accents aside, numbers by value.
juce::String cleDeTri(const juce::String& nom)
{
    static const juce::String accents = juce::String::fromUTF8("àâäáãåçèéêëìíîïñòóôöõùúûüýÿ");
    static const juce::String lettres = "aaaaaaceeeeiiiinooooouuuuyy";
    return nom.toLowerCase()
        .replace(juce::String::fromUTF8("œ"), "oe")
        .replace(juce::String::fromUTF8("æ"), "ae")
        .replaceCharacters(accents, lettres);
}

bool estRegulier(const juce::File& f)
{
    std::error_code e;
    return std::filesystem::is_regular_file(f.getFullPathName().toStdString(), e);
}
} // namespace

juce::File DossierPrereglages::parDefaut()
{
#if JUCE_LINUX || JUCE_BSD
    // The XDG rule: a relative value is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const auto base =
        xdg != nullptr && xdg[0] == '/'
            ? juce::File(juce::String::fromUTF8(xdg))
            : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".local/share");
    return base.getChildFile("Ondeval").getChildFile("presets");
#elif JUCE_MAC
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Application Support/Ondeval/Presets");
#else
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Ondeval")
        .getChildFile("Presets");
#endif
}

DossierPrereglages::DossierPrereglages(juce::File d) : dossier(std::move(d)) {}

juce::String DossierPrereglages::nomDeFichier(const juce::String& nom)
{
    juce::String s;
    const auto propre = fichierPrereglage::nomPropre(nom);
    for (auto p = propre.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool refuse = c < 0x20 || c == 0x7F || juce::String("/\\:*?\"<>|").containsChar(c);
        s += refuse ? juce::String("_") : juce::String::charToString(c);
    }
    s = s.trimCharactersAtStart(". ");
    // Cut at a character's boundary within the byte budget.
    while (s.getNumBytesAsUTF8() > static_cast<size_t>(OCTETS_NOM_FICHIER)) s = s.dropLastCharacters(1);
    s = s.trimCharactersAtEnd(". ");
    return s.isEmpty() ? juce::String("preset") : s;
}

std::optional<PrereglageUtilisateur> DossierPrereglages::lireFichier(const juce::File& fichier)
{
    // Not a pipe or a device, which would block or never end; nothing large is read at all.
    if (!estRegulier(fichier) || fichier.getSize() > fichierPrereglage::TAILLE_MAX) return {};
    juce::MemoryBlock octets;
    if (!fichier.loadFileAsData(octets)) return {};
    return fichierPrereglage::lire(octets.getData(), octets.getSize());
}

std::vector<DossierPrereglages::Entree> DossierPrereglages::lister() const
{
    std::vector<Entree> entrees;
    if (!dossier.isDirectory()) return entrees;
    for (const auto& f : dossier.findChildFiles(juce::File::findFiles, false, juce::String("*") + EXTENSION))
    {
        if (f.getFileName().startsWithChar('.')) continue;
        Entree e{f, f.getFileNameWithoutExtension(), std::nullopt};
        if (const auto p = lireFichier(f))
        {
            e.nom = p->nom;
            e.valeurs = p->valeurs;
        }
        entrees.push_back(std::move(e));
    }
    std::stable_sort(entrees.begin(), entrees.end(),
                     [](const Entree& a, const Entree& b)
                     {
                         const int c = cleDeTri(a.nom).compareNatural(cleDeTri(b.nom), false);
                         return c != 0 ? c < 0 : a.nom.compareNatural(b.nom, false) < 0;
                     });
    return entrees;
}

std::optional<DossierPrereglages::Entree> DossierPrereglages::entree(const juce::String& nom) const
{
    for (auto& e : lister())
        if (e.valeurs && e.nom == nom) return e;
    return std::nullopt;
}

std::optional<PrereglageUtilisateur> DossierPrereglages::trouver(const juce::String& nom) const
{
    if (const auto e = entree(nom)) return PrereglageUtilisateur{e->nom, *e->valeurs};
    return std::nullopt;
}

bool DossierPrereglages::enregistrer(const PrereglageUtilisateur& prereglage) const
{
    PrereglageUtilisateur p{fichierPrereglage::nomPropre(prereglage.nom), prereglage.valeurs};
    if (p.nom.isEmpty() || !dossier.createDirectory()) return false;
    juce::File cible;
    if (const auto e = entree(p.nom))
        cible = e->fichier;
    else
    {
        // A name another preset's file already has (two names may make one file name) takes a
        // number rather than its place.
        const auto base = nomDeFichier(p.nom);
        cible = dossier.getChildFile(base + EXTENSION);
        for (int n = 2; cible.exists() && n < 1000; ++n)
            cible = dossier.getChildFile(base + " " + juce::String(n) + EXTENSION);
        if (cible.exists()) return false;
    }
    return ecrireAtomiquement(cible, fichierPrereglage::ecrire(p));
}

bool DossierPrereglages::renommer(const juce::String& ancien, const juce::String& nouveau) const
{
    const auto e = entree(ancien);
    const auto nom = fichierPrereglage::nomPropre(nouveau);
    if (!e || nom.isEmpty()) return false;
    if (nom == ancien) return true;
    if (entree(nom)) return false;
    // Written under its new name first: a failure leaves the old one in place.
    return enregistrer({nom, *e->valeurs}) && e->fichier.deleteFile();
}

bool DossierPrereglages::supprimer(const juce::String& nom) const
{
    const auto e = entree(nom);
    return e && e->fichier.deleteFile();
}
