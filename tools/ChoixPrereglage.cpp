#include "tools/ChoixPrereglage.h"

#include "plugin/DossierPrereglages.h"
#include "plugin/ModulationProcessor.h"
#include "plugin/Programmes.h"
#include "tools/FilMessages.h"

#include <cstdio>
#include <stdexcept>

namespace choixPrereglage
{
namespace
{
[[noreturn]] void erreur(const juce::String& texte)
{
    throw std::runtime_error(texte.toStdString());
}

const char* nomMode(const modulation::Valeurs& v)
{
    return modulation::NOMS_MODES[static_cast<std::size_t>(v[modulation::parametre::mode])];
}

// The program of that name, exactly as hosts list it; -1 for none.
int programmeNomme(juce::AudioProcessor& p, const juce::String& nom)
{
    for (int i = 0; i < p.getNumPrograms(); ++i)
        if (p.getProgramName(i) == nom) return i;
    return -1;
}

void poserValeurs(ModulationProcessor& p, const modulation::Valeurs& v)
{
    // On the message thread, as the window applies a preset.
    surFilMessages([&] { programmes::appliquer(p.arbre(), v); }, 30000);
}
} // namespace

void appliquer(ModulationProcessor& p, const juce::String& nom)
{
    const DossierPrereglages dossier;
    const auto entrees = dossier.lister();
    const int programme = programmeNomme(p, nom);
    const auto utilisateur =
        std::find_if(entrees.begin(), entrees.end(), [&](const auto& e) { return e.nom == nom; });
    if (programme >= 0)
    {
        if (utilisateur != entrees.end())
            std::fprintf(stderr,
                         "ondeval-render: warning: '%s' is a factory preset and a user preset: the factory "
                         "one is used\n",
                         nom.toRawUTF8());
        // On the message thread, as a host's preset menu: the values are in place when it returns.
        surFilMessages([&] { p.setCurrentProgram(programme); }, 30000);
        return;
    }
    if (utilisateur != entrees.end())
    {
        if (!utilisateur->valeurs)
            erreur("cannot read '" + utilisateur->fichier.getFullPathName() +
                   "': not an Ondeval preset file");
        poserValeurs(p, *utilisateur->valeurs);
        return;
    }
    // Names first: factory names may hold a slash ("Nappe / pad").
    const auto fichier = juce::File::getCurrentWorkingDirectory().getChildFile(nom);
    if (nom.containsAnyOf("/\\") || nom.endsWithIgnoreCase(DossierPrereglages::EXTENSION) ||
        fichier.existsAsFile())
    {
        if (!fichier.existsAsFile()) erreur("cannot read '" + nom + "': no such file");
        const auto lu = DossierPrereglages::lireFichier(fichier);
        if (!lu) erreur("cannot read '" + nom + "': not an Ondeval preset file");
        poserValeurs(p, lu->valeurs);
        return;
    }
    juce::StringArray noms;
    for (int i = 0; i < p.getNumPrograms(); ++i) noms.add(p.getProgramName(i));
    for (const auto& e : entrees)
        if (e.valeurs) noms.add(e.nom);
    erreur("unknown preset '" + nom + "' (valid: " + noms.joinIntoString(", ") + ")");
}

void enregistrer(ModulationProcessor& p, const juce::String& nom)
{
    const DossierPrereglages dossier;
    const PrereglageUtilisateur prereglage{nom, programmes::actuelles(p.arbre())};
    if (fichierPrereglage::nomPropre(nom).isEmpty()) erreur("--save-preset: the name must not be empty");
    if (programmeNomme(p, fichierPrereglage::nomPropre(nom)) >= 0)
        std::fprintf(stderr,
                     "ondeval-render: warning: '%s' is also a factory preset, which --preset chooses first\n",
                     nom.toRawUTF8());
    if (!dossier.enregistrer(prereglage))
        erreur("cannot write the preset '" + nom + "' in '" + dossier.dossier.getFullPathName() + "'");
    for (const auto& e : dossier.lister())
        if (e.valeurs && e.nom == fichierPrereglage::nomPropre(nom))
            std::printf("%s\n", e.fichier.getFullPathName().toRawUTF8());
}

void lister(ModulationProcessor& p)
{
    for (int i = 0; i < p.getNumPrograms(); ++i)
        std::printf("%s\t%s\tfactory\n", p.getProgramName(i).toRawUTF8(), nomMode(programmes::valeurs(i)));
    for (const auto& e : DossierPrereglages().lister())
    {
        if (e.valeurs)
            std::printf("%s\t%s\tuser\n", e.nom.toRawUTF8(), nomMode(*e.valeurs));
        else
            std::fprintf(stderr, "ondeval-render: warning: '%s' is not an Ondeval preset file: left out\n",
                         e.fichier.getFullPathName().toRawUTF8());
    }
}
} // namespace choixPrereglage
