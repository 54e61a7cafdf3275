#include "editor/BoutonPrereglages.h"

#include "editor/CataloguePrereglages.h"
#include "editor/Filet.h"
#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "editor/Saisie.h"
#include "engine/Tables.h"
#include "plugin/ModulationProcessor.h"
#include "plugin/Programmes.h"

#include <cstdlib>
#include <cstring>
#if JUCE_LINUX || JUCE_BSD
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace
{
const char* const AIDE =
    "Préréglages : un point de départ par instrument (ceux qu'Auto choisit), des sons qui montrent "
    "chaque mode, et les tiens. Le nom reste affiché tant que les réglages sont les siens ; une "
    "étoile dit qu'ils ont changé depuis.";
const char* const AUCUN = "Préréglages";
const char* const DEFAUT = "Réglages par défaut";
constexpr float TRIANGLE = 6.0f;
constexpr float MARGE_TEXTE = 12.0f;
// Past this many user presets, the menu groups them by mode.
constexpr int A_PLAT = 12;

// Menu item IDs: the programs from 1 (0 is a dismissed menu), the actions, then the user presets.
constexpr int ENREGISTRER = 900, RENOMMER = 901, SUPPRIMER = 902, DOSSIER = 903, UTILISATEUR = 1000;

juce::String utf8(const char* texte)
{
    return juce::String::fromUTF8(texte);
}

juce::String guillemets(const juce::String& nom)
{
    return utf8("« ") + nom + utf8(" »");
}

juce::String question(ModulationEditor::BoutonPrereglages::Demande d, const juce::String& nom)
{
    return (d == ModulationEditor::BoutonPrereglages::Demande::supprimer ? utf8("Supprimer ")
                                                                         : utf8("Remplacer ")) +
           guillemets(nom) + " ?";
}

#if JUCE_LINUX || JUCE_BSD
// The desktop's opener, found on PATH as a shell would find it; empty when there is none.
juce::String ouvreur()
{
    const char* chemin = std::getenv("PATH");
    for (const auto& dossier : juce::StringArray::fromTokens(chemin != nullptr ? chemin : "", ":", ""))
    {
        if (dossier.isEmpty()) continue;
        const auto f = juce::File(dossier).getChildFile("xdg-open");
        if (f.existsAsFile() && ::access(f.getFullPathName().toRawUTF8(), X_OK) == 0)
            return f.getFullPathName();
    }
    return {};
}
#endif
} // namespace

const char* const ModulationEditor::BoutonPrereglages::TITRE_MES_PREREGLAGES = "Mes préréglages";

ModulationEditor::BoutonPrereglages::BoutonPrereglages(ModulationProcessor& p, CataloguePrereglages& c)
    : Commande("prereglages", false), processeur(p), catalogue(c)
{
    setTooltip(utf8(AIDE));
    for (auto* parametre : processeur.getParameters()) parametre->addListener(this);
    handleAsyncUpdate();
}

ModulationEditor::BoutonPrereglages::~BoutonPrereglages()
{
#if JUCE_LINUX || JUCE_BSD
    if (gestionnaire > 0) ::waitpid(gestionnaire, nullptr, WNOHANG); // reaped if it is done
#endif
    for (auto* parametre : processeur.getParameters()) parametre->removeListener(this);
    cancelPendingUpdate();
}

void ModulationEditor::BoutonPrereglages::handleAsyncUpdate()
{
    const int k = programmes::correspondant(programmes::actuelles(processeur.arbre()));
    const auto nom = catalogue.nomAffiche();
    if (k == programme && nom == nomAffiche) return;
    programme = k;
    nomAffiche = nom;
    setTitle(libelle()); // what a screen reader says of the button
    repaint();
}

juce::String ModulationEditor::BoutonPrereglages::libelle() const
{
    // At the defaults the window shows the word, not the host's "Default".
    return nomAffiche.isNotEmpty() ? nomAffiche : utf8(AUCUN);
}

void ModulationEditor::BoutonPrereglages::dire(const juce::String& texte, bool echec)
{
    if (surMessage) surMessage(texte, echec);
}

juce::PopupMenu ModulationEditor::BoutonPrereglages::menu()
{
    // Read each time: a file copied into the folder by hand is there.
    catalogue.relire();
    juce::PopupMenu m;
    for (int mode = 0; mode < modulation::NOMBRE_MODES; ++mode)
    {
        m.addSectionHeader(modulation::NOMS_MODES[static_cast<std::size_t>(mode)]);
        for (int k = 0; k < modulation::NOMBRE_PREREGLAGES; ++k)
        {
            const auto& pr = modulation::PREREGLAGES[static_cast<std::size_t>(k)];
            if (static_cast<int>(pr.valeurs[modulation::parametre::mode]) != mode) continue;
            const int numero = programmes::duPrereglage(k);
            m.addItem(numero + 1, utf8(pr.nom), true, numero == programme && nomAffiche == utf8(pr.nom));
        }
    }
    m.addSeparator();
    m.addItem(1, utf8(DEFAUT), true, programme == 0);

    const auto& utilisateurs = catalogue.utilisateurs();
    const bool parMode = static_cast<int>(utilisateurs.size()) > A_PLAT;
    const auto ajouter = [&](std::size_t i)
    {
        const auto& e = utilisateurs[i];
        if (e.valeurs)
            m.addItem(UTILISATEUR + static_cast<int>(i), e.nom, true, e.nom == nomAffiche);
        else
            m.addItem(UTILISATEUR + static_cast<int>(i), e.nom + utf8(" (illisible)"), false, false);
    };
    if (!parMode)
    {
        m.addSectionHeader(utf8(TITRE_MES_PREREGLAGES));
        for (std::size_t i = 0; i < utilisateurs.size(); ++i) ajouter(i);
    }
    else
    {
        // Unreadable files have no mode: they close the list.
        for (int mode = 0; mode <= modulation::NOMBRE_MODES; ++mode)
        {
            const bool illisibles = mode == modulation::NOMBRE_MODES;
            bool titre = false;
            for (std::size_t i = 0; i < utilisateurs.size(); ++i)
            {
                const auto& v = utilisateurs[i].valeurs;
                if (illisibles ? v.has_value()
                               : !v || static_cast<int>((*v)[modulation::parametre::mode]) != mode)
                    continue;
                if (!titre)
                    m.addSectionHeader(
                        utf8(TITRE_MES_PREREGLAGES) +
                        (illisibles ? juce::String()
                                    : utf8(" · ") + modulation::NOMS_MODES[static_cast<std::size_t>(mode)]));
                titre = true;
                ajouter(i);
            }
        }
    }
    m.addSeparator();
    const bool utilisateur = catalogue.utilisateurCharge();
    m.addItem(ENREGISTRER, utf8("Enregistrer…"));
    m.addItem(RENOMMER, utf8("Renommer…"), utilisateur);
    m.addItem(SUPPRIMER, utf8("Supprimer…"), utilisateur);
    m.addItem(DOSSIER, utf8("Ouvrir le dossier"));
    return m;
}

void ModulationEditor::BoutonPrereglages::choisir(int resultat)
{
    if (resultat <= 0) return;
    if (resultat <= programmes::NOMBRE)
    {
        const int choisi = resultat - 1;
        catalogue.charger({programmes::nom(choisi), programmes::valeurs(choisi), choisi});
    }
    else if (resultat == ENREGISTRER)
        ouvrirSaisie(Demande::enregistrer);
    else if (resultat == RENOMMER)
        ouvrirSaisie(Demande::renommer);
    else if (resultat == SUPPRIMER)
        ouvrirSaisie(Demande::supprimer);
    else if (resultat == DOSSIER)
        ouvrirDossier();
    else if (const auto i = static_cast<std::size_t>(resultat - UTILISATEUR);
             i < catalogue.utilisateurs().size())
    {
        // Read again as chosen: the file may have changed since the menu opened.
        const auto& e = catalogue.utilisateurs()[i];
        const auto lu = DossierPrereglages::lireFichier(e.fichier);
        if (!lu)
        {
            dire(guillemets(e.nom) + utf8(" est illisible : rien n'a changé."), true);
            return;
        }
        catalogue.charger({lu->nom, lu->valeurs, -1});
    }
    handleAsyncUpdate();
}

void ModulationEditor::BoutonPrereglages::cliquer()
{
    if (saisie != nullptr) return;
    auto m = menu();
    // A menu takes its own look-and-feel, not its target's: the window's colours are given to it.
    m.setLookAndFeel(&getLookAndFeel());
    m.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                    [moi = juce::Component::SafePointer<BoutonPrereglages>(this)](int resultat)
                    {
                        if (moi != nullptr) moi->choisir(resultat);
                    });
}

void ModulationEditor::BoutonPrereglages::ouvrirSaisie(Demande d)
{
    fermerSaisie();
    demande = d;
    enAttente.clear();
    const auto& charge = processeur.prereglageCharge();
    const auto nom = catalogue.utilisateurCharge() ? charge->nom : juce::String();
    saisie = std::make_unique<Saisie>(d == Demande::supprimer ? question(d, nom) : nom);
    saisie->setComponentID("nom-prereglage");
    saisie->setTitle(d == Demande::supprimer ? utf8("Supprimer le préréglage") : utf8("Nom du préréglage"));
    saisie->setBounds(getLocalBounds());
    saisie->surValidation = [this](const juce::String& texte) { validerSaisie(texte); };
    // The field may not be deleted inside its own callback.
    const juce::Component::SafePointer<BoutonPrereglages> moi(this);
    saisie->surAbandon = [moi]
    {
        juce::MessageManager::callAsync(
            [moi]
            {
                if (moi != nullptr) moi->fermerSaisie();
            });
    };
    addAndMakeVisible(*saisie);
    // Held there: after a menu the window may get the system's focus back only later, and a host
    // that embeds it hands the keyboard back to the control that had it before.
    if (auto* editeur = findParentComponentOfClass<ModulationEditor>())
        editeur->donnerClavier(*saisie);
    else
        saisie->grabKeyboardFocus();
}

void ModulationEditor::BoutonPrereglages::resized()
{
    if (saisie != nullptr) saisie->setBounds(getLocalBounds());
}

void ModulationEditor::BoutonPrereglages::fermerSaisie()
{
    if (saisie == nullptr) return;
    saisie->surAbandon = nullptr;
    saisie.reset();
    enAttente.clear();
    handleAsyncUpdate();
    repaint();
}

void ModulationEditor::BoutonPrereglages::validerSaisie(const juce::String& texte)
{
    const auto fermer = [this]
    {
        const juce::Component::SafePointer<BoutonPrereglages> moi(this);
        juce::MessageManager::callAsync(
            [moi]
            {
                if (moi != nullptr) moi->fermerSaisie();
            });
        saisie->surAbandon = nullptr;
    };
    if (demande == Demande::supprimer)
    {
        const auto nom = processeur.prereglageCharge() ? processeur.prereglageCharge()->nom : juce::String();
        if (catalogue.supprimerCharge())
            dire(guillemets(nom) + utf8(" supprimé."));
        else
            dire(guillemets(nom) + utf8(" n'a pas pu être supprimé."), true);
        fermer();
        return;
    }

    // The second Return on the question replaces the preset of that name.
    const bool confirme = enAttente.isNotEmpty() && texte == question(demande, enAttente);
    const auto nom = confirme ? enAttente : fichierPrereglage::nomPropre(texte);
    if (nom.isEmpty()) return;
    const auto ancien = processeur.prereglageCharge() ? processeur.prereglageCharge()->nom : juce::String();
    if (demande == Demande::renommer)
    {
        if (nom == ancien)
            ;
        else if (catalogue.existe(nom))
            dire(guillemets(nom) + utf8(" existe déjà : rien n'a changé."), true);
        else if (catalogue.renommerCharge(nom))
            dire(guillemets(ancien) + utf8(" s'appelle maintenant ") + guillemets(nom) + ".");
        else
            dire(guillemets(ancien) + utf8(" n'a pas pu être renommé."), true);
        fermer();
        return;
    }
    if (!confirme && catalogue.existe(nom))
    {
        enAttente = nom;
        saisie->setText(question(demande, nom), false);
        saisie->selectAll();
        return;
    }
    if (catalogue.enregistrer(nom))
        dire(guillemets(nom) + utf8(" enregistré dans ") + utf8(TITRE_MES_PREREGLAGES) + ".");
    else
        dire(guillemets(nom) + utf8(" n'a pas pu être enregistré dans ") +
                 catalogue.dossier.dossier.getFullPathName() + ".",
             true);
    fermer();
}

void ModulationEditor::BoutonPrereglages::ouvrirDossier()
{
    const auto& dossier = catalogue.dossier.dossier;
    dossier.createDirectory();
    const auto chemin = dossier.getFullPathName();
#if JUCE_LINUX || JUCE_BSD
    // Never through a shell: the folder is one argument, whatever its name holds. Spawned, not
    // forked: a forked copy of this many-threaded process may not allocate before it runs the opener.
    const auto executable = ouvreur();
    if (gestionnaire > 0 && ::waitpid(gestionnaire, nullptr, WNOHANG) != 0) gestionnaire = 0;
    const std::string exe = executable.toStdString(), argument = chemin.toStdString();
    char* const arguments[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = 0;
    if (executable.isEmpty())
    {
        dire(utf8("Aucun gestionnaire de fichiers (xdg-open) : tes préréglages sont dans ") + chemin + ".",
             true);
        return;
    }
    if (const int erreur = ::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, arguments, environ);
        erreur != 0)
    {
        dire(utf8("xdg-open n'a pas pu être lancé (") + juce::String(std::strerror(erreur)) +
                 utf8(") : tes préréglages sont dans ") + chemin + ".",
             true);
        return;
    }
    gestionnaire = pid;
#else
    dossier.startAsProcess();
#endif
    dire(utf8("Dossier ouvert : ") + chemin);
}

void ModulationEditor::BoutonPrereglages::paint(juce::Graphics& g)
{
    // The Sync button's pill: the "on" look while the settings are a preset.
    const Palette& p = *paletteActuelle;
    const bool actif = nomAffiche.isNotEmpty() && !nomAffiche.endsWith(" *");
    const auto b = juce::Rectangle<float>(0.5f, 0.5f, std::max(0.0f, static_cast<float>(getWidth()) - 1),
                                          std::max(0.0f, static_cast<float>(getHeight()) - 1));
    const float rayon = b.getHeight() / 2;
    g.setColour(actif ? p.syncActif : survol ? p.survol : p.carte);
    g.fillRoundedRectangle(b, rayon);
    g.setColour(actif ? p.accent : survol ? p.accent.withAlpha(static_cast<juce::uint8>(0x99)) : p.contour);
    const Filet filet(g, getPosition().toFloat());
    g.drawRoundedRectangle(filet.bord(getLocalBounds().toFloat()), rayon, filet.epaisseur());

    const auto font = espacee(police(gabarit::TEXTE_PILULE, true));
    const auto texte = libelle() + "  ";
    const float place = std::max(0.0f, static_cast<float>(getWidth()) - 2 * MARGE_TEXTE - TRIANGLE);
    const float largeur = std::min(place, largeurTexte(font, texte));
    const float x = std::round((static_cast<float>(getWidth()) - largeur - TRIANGLE) / 2);
    g.setColour(actif ? p.syncActifTexte : p.texteSecondaire);
    g.setFont(font);
    g.drawText(texte, juce::Rectangle<float>(x, 0, largeur + 1, static_cast<float>(getHeight())),
               juce::Justification::centredLeft, true);
    const float cy = static_cast<float>(getHeight()) / 2;
    juce::Path pointe;
    pointe.addTriangle(x + largeur, cy - 1.5f, x + largeur + TRIANGLE, cy - 1.5f, x + largeur + TRIANGLE / 2,
                       cy + 2.0f);
    g.fillPath(pointe);
}
