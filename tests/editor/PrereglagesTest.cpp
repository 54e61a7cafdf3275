// The preset button in the window's header, driven as a person drives it: mouse events delivered
// to the windows' peers with the pointer there, the menu as it is shown.
#include "editor/BoutonPrereglages.h"
#include "editor/ModulationEditor.h"
#include "editor/Pastille.h"
#include "plugin/DossierPrereglages.h"
#include "tests/editor/Mains.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "engine/Prereglages.h"
#include "plugin/ModulationProcessor.h"
#include "plugin/Parametres.h"
#include "plugin/Programmes.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/Processeur.h"
#include "tests/editor/Fenetre.h"
#include "tests/editor/Menus.h"
#include "tests/editor/ToleranceX11.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using essai::Fenetre;
using essai::Journal;

namespace
{
namespace P = modulation::parametre;

using essai::cliquer;
using essai::evenement;
using essai::Ligne;
using essai::lignes;

class FenetrePrereglages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        essai::tolererErreursX11();
        f.editeur->addToDesktop(0);
        f.editeur->setVisible(true);
        essai::pomper(100);
        // A menu closes itself when no window of the application has the focus.
        f.editeur->getPeer()->grabFocus();
        essai::pomper(50);
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        essai::pomper(50);
        f.editeur->removeFromDesktop();
    }

    ModulationEditor::BoutonPrereglages& bouton()
    {
        return f.enfant<ModulationEditor::BoutonPrereglages>("prereglages");
    }

    // Opens the menu by a click on the button; null when none opened.
    juce::Component* ouvrirMenu()
    {
        auto& b = bouton();
        cliquer(*f.editeur, b.getBounds().getCentre());
        auto* menu = juce::Component::getCurrentlyModalComponent();
        return menu != nullptr && menu != f.editeur.get() ? menu : nullptr;
    }

    Fenetre f;
};
} // namespace

TEST_F(FenetrePrereglages, PresetButtonSitsLeftOfAutoAndCoversNothing)
{
    auto& b = bouton();
    const auto zone = b.getBounds();
    const auto autoB = f.enfant<juce::Component>("auto").getBounds();
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(autoB, juce::Rectangle<int>(868, 14, 196, 32)) << "the Auto button stays in place";
    EXPECT_TRUE(juce::Rectangle<int>(16, 12, 1048, 36).contains(zone)) << "inside the header";
    EXPECT_LT(zone.getRight(), autoB.getX());
    for (auto* c : f.editeur->getChildren())
    {
        if (c != &b && c->isVisible() && dynamic_cast<juce::TooltipWindow*>(c) == nullptr)
        {
            EXPECT_FALSE(c->getBounds().intersects(zone)) << c->getComponentID();
        }
    }
    // The subtitle ends before it.
    const auto sousTitre =
        juce::String::fromUTF8("chorus, flanger, phaser et doubler : épaissir, élargir, faire bouger");
    EXPECT_LT(16 + 144 + largeurTexte(police(12, false), sousTitre), static_cast<float>(zone.getX()));
}

TEST_F(FenetrePrereglages, PresetMenuChoosesThroughRealClicks)
{
    EXPECT_EQ(bouton().libelle(), juce::String::fromUTF8("Préréglages")) << "the defaults are no preset";
    auto* menu = ouvrirMenu();
    ASSERT_NE(menu, nullptr) << "a click on the button opened no menu";

    // Drawn in the window's colours, not the framework's dark ones.
    EXPECT_EQ(menu->findColour(juce::PopupMenu::backgroundColourId), CLAIR.carte);
    EXPECT_EQ(menu->findColour(juce::PopupMenu::textColourId), CLAIR.texte);

    // Grouped by mode under the mode names, then the defaults.
    auto l = lignes(*menu);
    juce::StringArray textes, attendus;
    for (const auto& e : l) textes.add(e.texte);
    for (int mode = 0; mode < modulation::NOMBRE_MODES; ++mode)
    {
        attendus.add(modulation::NOMS_MODES[static_cast<std::size_t>(mode)]);
        for (const auto& pr : modulation::PREREGLAGES)
            if (static_cast<int>(pr.valeurs[P::mode]) == mode) attendus.add(juce::String::fromUTF8(pr.nom));
    }
    attendus.addArray({"", juce::String::fromUTF8("Réglages par défaut"),
                       juce::String::fromUTF8("Mes préréglages"), "", juce::String::fromUTF8("Enregistrer…"),
                       juce::String::fromUTF8("Renommer…"), juce::String::fromUTF8("Supprimer…"),
                       "Ouvrir le dossier"});
    EXPECT_EQ(textes.joinIntoString("|"), attendus.joinIntoString("|"));
    for (const auto& e : l)
        EXPECT_EQ(e.coche, e.texte == juce::String::fromUTF8("Réglages par défaut")) << e.texte;

    const auto& jet = modulation::PREREGLAGES[10];
    const auto nom = juce::String::fromUTF8(jet.nom);
    const auto cible = std::find_if(l.begin(), l.end(), [&](const Ligne& e) { return e.texte == nom; });
    ASSERT_NE(cible, l.end());
    const auto point = cible->composant->getBounds().getCentre();
    // A blank spot of an item shows the menu's background as painted.
    const auto image = menu->createComponentSnapshot(menu->getLocalBounds());
    EXPECT_EQ(image.getPixelAt(cible->composant->getRight() - 8, point.y).getARGB(), CLAIR.carte.getARGB());

    // A menu ignores a release in its first quarter second. The thread sleeps through it without
    // running the loop, where the menu's timer could close a menu whose pointer it never saw (as it
    // does in a slow, instrumented build).
    const juce::Component::SafePointer<juce::Component> ouvert(menu);
    juce::Thread::sleep(300);
    ASSERT_NE(ouvert.getComponent(), nullptr) << "the menu closed by itself";
    Journal journal(f.processeur);
    cliquer(*menu, point);
    ASSERT_TRUE(essai::attendreQue([&] { return bouton().libelle() == nom; }, 2000)) << bouton().libelle();
    EXPECT_EQ(bouton().getTitle(), nom) << "what a screen reader says";
    for (std::size_t i = 0; i < P::nombre; ++i)
        EXPECT_NEAR(essai::brut(f.processeur.arbre(), IDS_PARAMETRES[i]), jet.valeurs[i],
                    modulation::demiPas(static_cast<P::Indice>(i)) / 100)
            << IDS_PARAMETRES[i];
    // One change for the host: every gesture open while the values change, each parameter set once.
    juce::StringArray attendu, vu;
    for (const char* mot : {"begin", "set", "end"})
        for (int i = 0; i < NOMBRE_PARAMETRES; ++i) attendu.add(mot);
    for (const auto& ligne : journal.lignes) vu.add(ligne.upToFirstOccurrenceOf(" ", false, false));
    EXPECT_EQ(vu.joinIntoString(","), attendu.joinIntoString(","));
    for (const char* id : IDS_PARAMETRES)
        EXPECT_TRUE(journal.lignes.contains(juce::String("set ") + id)) << id;
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr) << "the menu stayed open";

    // Opened again, it ticks that preset only.
    menu = ouvrirMenu();
    ASSERT_NE(menu, nullptr);
    for (const auto& e : lignes(*menu)) EXPECT_EQ(e.coche, e.texte == nom) << e.texte;
    juce::PopupMenu::dismissAllActiveMenus();
    essai::pomper(50);

    // One step on one knob and the settings are the preset changed; back, and they are it again.
    essai::poser(f.processeur.arbre(), "feedback", jet.valeurs[P::feedback] - 1.0f);
    ASSERT_TRUE(essai::attendreQue([&] { return bouton().libelle() == nom + " *"; }, 2000))
        << bouton().libelle();
    essai::poser(f.processeur.arbre(), "feedback", jet.valeurs[P::feedback]);
    EXPECT_TRUE(essai::attendreQue([&] { return bouton().libelle() == nom; }, 2000));
}

TEST_F(FenetrePrereglages, PresetMenuDismissedOrReleasedOutsideChangesNothing)
{
    auto& b = bouton();
    // A press on the button released beside it opens nothing.
    evenement(*f.editeur, b.getBounds().getCentre(), false);
    evenement(*f.editeur, b.getBounds().getCentre(), true);
    evenement(*f.editeur, b.getBounds().getCentre().translated(0, 40), false);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);

    auto* menu = ouvrirMenu();
    ASSERT_NE(menu, nullptr);
    juce::Thread::sleep(300); // past the quarter second in which a menu ignores a release
    Journal journal(f.processeur);
    // A click outside the menu, on the display, dismisses it.
    cliquer(*f.editeur, {540, 240});
    EXPECT_TRUE(
        essai::attendreQue([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 2000));
    essai::pomper(50);
    EXPECT_TRUE(journal.lignes.isEmpty()) << journal.lignes.joinIntoString(",");
    EXPECT_EQ(b.libelle(), juce::String::fromUTF8("Préréglages"));
}

// Once the settings come from a preset, Auto's last message is out of date: the status line drops
// it, whether the window's menu or the host chose the preset. Auto's own state and revert stay.
TEST_F(FenetrePrereglages, APresetClearsAutosMessageButNotItsRevert)
{
    auto& a = f.processeur.autoReglage();
    using Auto = kerbane::autoreglage::Auto;
    f.poser("mix", 61);
    const auto avantAuto = essai::brut(f.processeur.arbre(), "mix");
    cliquer(*f.editeur, f.enfant<juce::Component>("auto").getBounds().getCentre());
    ASSERT_EQ(a.etat.load(), Auto::ecoute);
    for (int n = 0; n < 1000 && a.ecrits.load() < a.longueurCapture(); ++n) f.jouer(512);
    ASSERT_TRUE(essai::attendreQue([&] { return a.etat.load() == Auto::applique; }, 20000))
        << a.messageActuel();
    f.laisserTourner();
    ASSERT_TRUE(f.editeur->statut().message.isNotEmpty()) << "Auto's summary";

    // The window's menu, by real clicks.
    auto* menu = ouvrirMenu();
    ASSERT_NE(menu, nullptr);
    const auto nom = juce::String::fromUTF8(modulation::PREREGLAGES[10].nom);
    const auto l = lignes(*menu);
    const auto cible = std::find_if(l.begin(), l.end(), [&](const Ligne& e) { return e.texte == nom; });
    ASSERT_NE(cible, l.end());
    juce::Thread::sleep(300); // past the quarter second in which a menu ignores a release
    cliquer(*menu, cible->composant->getBounds().getCentre());
    ASSERT_TRUE(essai::attendreQue([&] { return bouton().libelle() == nom; }, 2000));
    f.laisserTourner();
    EXPECT_EQ(f.editeur->statut().message, juce::String()) << "after the window's menu";
    EXPECT_EQ(a.etat.load(), Auto::applique);

    // Auto still puts back what it replaced, and says so.
    cliquer(*f.editeur, f.enfant<juce::Component>("auto").getBounds().getCentre());
    EXPECT_EQ(a.etat.load(), Auto::attente);
    EXPECT_EQ(essai::brut(f.processeur.arbre(), "mix"), avantAuto);
    f.laisserTourner();
    ASSERT_EQ(f.editeur->statut().message, juce::String::fromUTF8("Réglages d'avant l'Auto remis."));

    // The host's program menu.
    f.processeur.setCurrentProgram(programmes::duPrereglage(3));
    f.laisserTourner();
    EXPECT_EQ(f.editeur->statut().message, juce::String()) << "after the host's program menu";
}

namespace
{
juce::String utf8(const char* t)
{
    return juce::String::fromUTF8(t);
}

// The user's own presets in the window, driven by a person's hands: clicks and keys through the
// window's peer, the menus' clicks through theirs. The folder is the run's (see main.cpp), emptied
// before each test.
class MesPrereglages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dossier.dossier.deleteRecursively();
        mains = std::make_unique<essai::Mains>(*f.editeur);
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        essai::pomper(50);
        mains.reset();
        dossier.dossier.deleteRecursively();
    }

    ModulationEditor::BoutonPrereglages& bouton()
    {
        return f.enfant<ModulationEditor::BoutonPrereglages>("prereglages");
    }
    juce::Component& enfant(const char* id) { return f.enfant<juce::Component>(id); }
    juce::TextEditor* champ()
    {
        return dynamic_cast<juce::TextEditor*>(bouton().findChildWithID("nom-prereglage"));
    }

    juce::Component* ouvrirMenu()
    {
        activer();
        mains->cliquer(mains->centre(bouton()));
        essai::pomper(20);
        auto* menu = juce::Component::getCurrentlyModalComponent();
        return menu != nullptr && menu != f.editeur.get() ? menu : nullptr;
    }
    juce::StringArray textesMenu()
    {
        juce::StringArray t;
        if (auto* menu = ouvrirMenu())
            for (const auto& l : lignes(*menu)) t.add(l.texte);
        juce::PopupMenu::dismissAllActiveMenus();
        essai::pomper(50);
        return t;
    }
    // Opens the menu and clicks the row of that text, as a person does.
    void choisir(const juce::String& texte)
    {
        auto* menu = ouvrirMenu();
        ASSERT_NE(menu, nullptr) << "no menu opened";
        const auto l = lignes(*menu);
        const auto ligne = std::find_if(l.begin(), l.end(), [&](const Ligne& e) { return e.texte == texte; });
        ASSERT_NE(ligne, l.end()) << texte;
        juce::Thread::sleep(300); // past the quarter second in which a menu ignores a release
        cliquer(*menu, ligne->composant->getBounds().getCentre());
        EXPECT_TRUE(essai::attendreQue(
            [] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 2000));
        essai::pomper(50);
        activer();
    }
    // A person clicks and types into the window that is active: other tests' windows on the
    // display may have taken that from it meanwhile, and an inactive application's menus close.
    void activer()
    {
        essai::attendreQue(
            [this]
            {
                if (!f.editeur->getPeer()->isFocused()) f.editeur->toFront(true);
                return f.editeur->getPeer()->isFocused() && juce::Process::isForegroundProcess();
            },
            5000);
        essai::pomper(20);
    }
    // Clicks a row that may leave the menu open (a disabled one), then closes what is left.
    void cliquerLigne(const juce::String& texte)
    {
        auto* menu = ouvrirMenu();
        ASSERT_NE(menu, nullptr);
        const auto l = lignes(*menu);
        const auto ligne = std::find_if(l.begin(), l.end(), [&](const Ligne& e) { return e.texte == texte; });
        ASSERT_NE(ligne, l.end()) << texte;
        juce::Thread::sleep(300);
        cliquer(*menu, ligne->composant->getBounds().getCentre());
        essai::pomper(100);
        juce::PopupMenu::dismissAllActiveMenus();
        essai::pomper(50);
    }
    void entree()
    {
        mains->touche(juce::KeyPress::returnKey);
        essai::pomper(50);
    }
    float valeur(const char* id) { return essai::brut(f.processeur.arbre(), id); }
    void deposer(const juce::String& nom, const modulation::Valeurs& v)
    {
        ASSERT_TRUE(dossier.dossier.createDirectory());
        ASSERT_TRUE(dossier.dossier.getChildFile(DossierPrereglages::nomDeFichier(nom) + ".xml")
                        .replaceWithText(fichierPrereglage::ecrire({nom, v})));
    }
    bool libelleDevient(const juce::String& texte)
    {
        return essai::attendreQue([&] { return bouton().libelle() == texte; }, 2000);
    }

    Fenetre f;
    const DossierPrereglages dossier;
    std::unique_ptr<essai::Mains> mains;
};
} // namespace

TEST_F(MesPrereglages, SavingTakesANameAsksBeforeReplacingAndEscapeSavesNothing)
{
    essai::poser(f.processeur.arbre(), "mix", 33.0f);
    choisir(utf8("Enregistrer…"));
    ASSERT_NE(champ(), nullptr) << "no name field";
    EXPECT_TRUE(champ()->hasKeyboardFocus(true));
    EXPECT_EQ(champ()->findColour(juce::TextEditor::backgroundColourId), CLAIR.carte)
        << "in the window's look";
    mains->taper(utf8("Mon son à moi"));
    entree();
    EXPECT_EQ(champ(), nullptr) << "Return closes the field";
    ASSERT_TRUE(dossier.trouver(utf8("Mon son à moi")).has_value());
    EXPECT_EQ(dossier.trouver(utf8("Mon son à moi"))->valeurs[P::mix], 33.0f);
    EXPECT_TRUE(libelleDevient(utf8("Mon son à moi"))) << bouton().libelle();
    EXPECT_TRUE(f.editeur->statut().message.contains(utf8("enregistré"))) << f.editeur->statut().message;

    // The same name again: a question, the file untouched until a second Return.
    essai::poser(f.processeur.arbre(), "mix", 44.0f);
    EXPECT_TRUE(libelleDevient(utf8("Mon son à moi *")));
    choisir(utf8("Enregistrer…"));
    ASSERT_NE(champ(), nullptr);
    EXPECT_EQ(champ()->getText(), utf8("Mon son à moi")) << "the field starts from the preset's name";
    entree();
    ASSERT_NE(champ(), nullptr);
    EXPECT_EQ(champ()->getText(), utf8("Remplacer « Mon son à moi » ?"));
    EXPECT_EQ(dossier.trouver(utf8("Mon son à moi"))->valeurs[P::mix], 33.0f);
    entree();
    EXPECT_EQ(champ(), nullptr);
    EXPECT_EQ(dossier.trouver(utf8("Mon son à moi"))->valeurs[P::mix], 44.0f);
    EXPECT_EQ(dossier.lister().size(), 1u);
    EXPECT_TRUE(libelleDevient(utf8("Mon son à moi")));

    // Escape, at the name or at the question, saves nothing.
    choisir(utf8("Enregistrer…"));
    mains->taper("Autre");
    mains->touche(juce::KeyPress::escapeKey);
    essai::pomper(50);
    EXPECT_EQ(champ(), nullptr);
    choisir(utf8("Enregistrer…"));
    entree();
    mains->touche(juce::KeyPress::escapeKey);
    essai::pomper(50);
    EXPECT_EQ(champ(), nullptr);
    EXPECT_EQ(dossier.lister().size(), 1u);
    EXPECT_EQ(dossier.trouver(utf8("Mon son à moi"))->valeurs[P::mix], 44.0f);
}

TEST_F(MesPrereglages, RenameAndDeleteActOnTheCurrentUserPresetAndNeverOnAFactoryOne)
{
    auto v = modulation::valeursParDefaut();
    v[P::depth] = 77.0f;
    deposer("Pad", v);
    choisir("Pad");
    EXPECT_EQ(valeur("depth"), 77.0f);
    EXPECT_TRUE(libelleDevient("Pad"));

    choisir(utf8("Renommer…"));
    ASSERT_NE(champ(), nullptr);
    EXPECT_TRUE(champ()->hasKeyboardFocus(true));
    EXPECT_EQ(champ()->getText(), "Pad");
    mains->taper("Nappe douce"); // the name is selected: typing replaces it
    entree();
    EXPECT_FALSE(dossier.trouver("Pad").has_value());
    ASSERT_TRUE(dossier.trouver("Nappe douce").has_value());
    EXPECT_EQ(dossier.trouver("Nappe douce")->valeurs[P::depth], 77.0f);
    EXPECT_TRUE(libelleDevient("Nappe douce"));

    // Deleting asks first; Escape keeps it, Return deletes it.
    choisir(utf8("Supprimer…"));
    ASSERT_NE(champ(), nullptr);
    EXPECT_EQ(champ()->getText(), utf8("Supprimer « Nappe douce » ?"));
    mains->touche(juce::KeyPress::escapeKey);
    essai::pomper(50);
    EXPECT_TRUE(dossier.trouver("Nappe douce").has_value());
    choisir(utf8("Supprimer…"));
    entree();
    EXPECT_FALSE(dossier.trouver("Nappe douce").has_value());
    EXPECT_TRUE(dossier.lister().empty());
    EXPECT_EQ(valeur("depth"), 77.0f) << "the settings stay";

    // A factory preset: both rows are there but do nothing.
    choisir("Jet lent");
    ASSERT_TRUE(libelleDevient("Jet lent"));
    for (const char* action : {"Renommer…", "Supprimer…"})
    {
        cliquerLigne(utf8(action));
        EXPECT_EQ(champ(), nullptr) << action;
    }
}

TEST_F(MesPrereglages, TheArrowsStepThroughTheFactoryThenTheUserPresetsOneGesturePerChange)
{
    auto v = modulation::valeursParDefaut();
    v[P::mix] = 10.0f;
    deposer("Alpha", v);
    v[P::mix] = 90.0f;
    deposer("Zeta", v);
    auto& suivant = enfant("suivant");
    auto& precedent = enfant("precedent");
    EXPECT_LT(suivant.getRight(), bouton().getX());
    EXPECT_LT(precedent.getRight(), suivant.getX());

    // From the defaults, the first factory preset: one gesture for each value that differs.
    const auto& premier = modulation::PREREGLAGES[0];
    int differents = 0;
    for (std::size_t i = 0; i < P::nombre; ++i)
        differents += premier.valeurs[i] != modulation::valeursParDefaut()[i] ? 1 : 0;
    {
        Journal journal(f.processeur);
        mains->cliquer(mains->centre(suivant));
        EXPECT_TRUE(libelleDevient(utf8(premier.nom))) << bouton().libelle();
        EXPECT_EQ(journal.lignes.size(), 3 * differents) << journal.lignes.joinIntoString(",");
        EXPECT_EQ(journal.lignes.joinIntoString(",").replace("set ", "").contains("begin,begin"),
                  differents > 1)
            << "the gestures open together, one change for the host";
    }
    for (int k = 1; k < modulation::NOMBRE_PREREGLAGES; ++k)
    {
        mains->cliquer(mains->centre(suivant));
        EXPECT_TRUE(libelleDevient(utf8(modulation::PREREGLAGES[static_cast<std::size_t>(k)].nom)));
    }
    mains->cliquer(mains->centre(suivant));
    EXPECT_TRUE(libelleDevient("Alpha"));
    EXPECT_EQ(valeur("mix"), 10.0f);
    mains->cliquer(mains->centre(suivant));
    EXPECT_TRUE(libelleDevient("Zeta"));
    {
        // Alpha and Zeta differ in Mix only.
        Journal journal(f.processeur);
        mains->cliquer(mains->centre(precedent));
        EXPECT_TRUE(libelleDevient("Alpha"));
        EXPECT_EQ(journal.lignes.joinIntoString(","), "begin,set mix,end");
    }
    mains->cliquer(mains->centre(suivant));
    mains->cliquer(mains->centre(suivant)); // round to the defaults
    EXPECT_TRUE(libelleDevient(utf8("Préréglages")));
    mains->cliquer(mains->centre(precedent));
    EXPECT_TRUE(libelleDevient("Zeta"));
}

TEST_F(MesPrereglages, TheModifiedMarkFollowsAKnobAndGoesWhenThePresetIsLoadedAgain)
{
    for (const char* nom : {"Ensemble", "Mien"})
    {
        SCOPED_TRACE(nom);
        if (juce::String(nom) == "Mien")
        {
            auto v = modulation::valeursParDefaut();
            v[P::depth] = 64.0f;
            deposer(nom, v);
        }
        choisir(nom);
        ASSERT_TRUE(libelleDevient(nom)) << bouton().libelle();
        auto& depth = enfant("depth");
        mains->roue(mains->centre(depth), 2.0f);
        EXPECT_TRUE(libelleDevient(juce::String(nom) + " *")) << bouton().libelle();
        EXPECT_EQ(bouton().getTitle(), juce::String(nom) + " *");
        choisir(nom);
        EXPECT_TRUE(libelleDevient(nom)) << bouton().libelle();
    }
}

TEST_F(MesPrereglages, ABSwitchesTheHeardSlotAndCopiesOneIntoTheOther)
{
    auto& ab = enfant("ab");
    auto& copie = enfant("copie");
    const auto a = mains->centre(ab) - juce::Point<float>(static_cast<float>(ab.getWidth()) / 4, 0);
    const auto b = mains->centre(ab) + juce::Point<float>(static_cast<float>(ab.getWidth()) / 4, 0);
    f.poser("mix", 30.0f);
    mains->cliquer(b);
    EXPECT_EQ(f.processeur.comparaison().actif(), Comparaison::b);
    EXPECT_EQ(valeur("mix"), 30.0f) << "B starts as A";
    mains->roue(mains->centre(enfant("mix")), 5.0f);
    const float mixB = valeur("mix");
    ASSERT_NE(mixB, 30.0f);
    {
        Journal journal(f.processeur);
        mains->cliquer(a);
        EXPECT_EQ(valeur("mix"), 30.0f);
        EXPECT_EQ(journal.lignes.joinIntoString(","), "begin,set mix,end");
    }
    f.laisserTourner();
    EXPECT_EQ(dynamic_cast<ModulationEditor::Pastille&>(copie).texte(), utf8("Copier A → B"));
    mains->cliquer(b);
    EXPECT_EQ(valeur("mix"), mixB);
    f.laisserTourner();
    EXPECT_EQ(dynamic_cast<ModulationEditor::Pastille&>(copie).texte(), utf8("Copier B → A"));
    {
        Journal journal(f.processeur);
        mains->cliquer(mains->centre(copie));
        EXPECT_TRUE(journal.lignes.isEmpty()) << "what is heard stays";
    }
    mains->cliquer(a);
    EXPECT_EQ(valeur("mix"), mixB) << "A holds B's values now";
    EXPECT_FALSE(f.processeur.comparaison().differents(f.processeur.arbre()));
}

TEST_F(MesPrereglages, AFileDroppedIntoTheFolderAppearsInTheMenuAndABrokenOneIsShownUnreadable)
{
    auto t = textesMenu();
    const int titre = t.indexOf(utf8("Mes préréglages"));
    ASSERT_GE(titre, 0);
    EXPECT_EQ(t[titre + 1], "") << "nothing yet";

    auto v = modulation::valeursParDefaut();
    deposer("Zut", v);
    deposer(utf8("écho"), v);
    deposer("Basse lourde", v);
    ASSERT_TRUE(dossier.dossier.getChildFile("Casse.xml").replaceWithText("<ONDEVAL nom=\"Casse\">"));
    t = textesMenu();
    EXPECT_EQ(t.joinIntoString("|")
                  .fromFirstOccurrenceOf(utf8("Mes préréglages|"), false, false)
                  .upToFirstOccurrenceOf("||", false, false),
              utf8("Basse lourde|Casse (illisible)|écho|Zut"))
        << "alphabetical, case and accents aside";

    // The unreadable one cannot be chosen.
    f.poser("mix", 12.0f);
    cliquerLigne(utf8("Casse (illisible)"));
    EXPECT_EQ(valeur("mix"), 12.0f);

    // Past twelve, grouped by mode.
    for (int i = 0; i < 12; ++i)
    {
        v[P::mode] = static_cast<float>(i % 2 == 0 ? modulation::phaser : modulation::doubler);
        deposer("Son " + juce::String(i), v);
    }
    t = textesMenu();
    for (const char* titreMode :
         {"Mes préréglages · Chorus", "Mes préréglages · Phaser", "Mes préréglages · Doubler"})
        EXPECT_TRUE(t.contains(utf8(titreMode))) << titreMode << "\n" << t.joinIntoString("|");
    EXPECT_FALSE(t.contains(utf8("Mes préréglages · Flanger")));
    const int phaser = t.indexOf(utf8("Mes préréglages · Phaser"));
    EXPECT_EQ(t[phaser + 1], "Son 0");
    EXPECT_EQ(t[phaser + 2], "Son 2");
}

TEST_F(MesPrereglages, OpeningTheFolderRunsTheOpenerWithTheFolderAsItsOneArgumentOrSaysThereIsNone)
{
    const auto cheminAvant = juce::SystemStats::getEnvironmentVariable("PATH", {});
    const juce::TemporaryFile bin("", juce::TemporaryFile::putNumbersInBrackets);
    ASSERT_TRUE(bin.getFile().createDirectory());
    setenv("PATH", bin.getFile().getFullPathName().toRawUTF8(), 1);
    choisir("Ouvrir le dossier");
    EXPECT_TRUE(f.editeur->statut().message.startsWith(utf8("Aucun gestionnaire de fichiers")))
        << f.editeur->statut().message;
    EXPECT_TRUE(f.editeur->statut().message.contains(dossier.dossier.getFullPathName()));
    EXPECT_TRUE(f.editeur->statut().echec);

    // An opener that writes down its arguments, one a line.
    const auto journal = bin.getFile().getChildFile("arguments");
    const auto ouvreur = bin.getFile().getChildFile("xdg-open");
    {
        // Written through a descriptor no process forked meanwhile keeps open for writing: the
        // system refuses to run a file open for writing.
        const auto script = ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                             journal.getFullPathName() + "'\n")
                                .toStdString();
        const int fd =
            ::open(ouvreur.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0700);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
        ::close(fd);
    }
    ASSERT_TRUE(ouvreur.setExecutePermission(true));
    choisir("Ouvrir le dossier");
    EXPECT_TRUE(essai::attendreQue([&] { return journal.existsAsFile() && journal.getSize() > 0; }, 5000))
        << f.editeur->statut().message;
    EXPECT_EQ(journal.loadFileAsString(), dossier.dossier.getFullPathName() + "\n");
    EXPECT_TRUE(dossier.dossier.isDirectory()) << "made for the file manager to show";
    EXPECT_FALSE(f.editeur->statut().echec);
    setenv("PATH", cheminAvant.toRawUTF8(), 1);
    bin.getFile().deleteRecursively();
}

TEST_F(MesPrereglages, ARestoredProjectsWindowNamesTheUserPresetItsValuesAre)
{
    auto v = modulation::valeursParDefaut();
    v[P::mode] = static_cast<float>(modulation::flanger);
    v[P::feedback] = -33.0f;
    deposer("Grain", v);
    choisir("Grain");
    ASSERT_TRUE(libelleDevient("Grain"));
    juce::MemoryBlock projet;
    f.processeur.getStateInformation(projet);

    // Another instance, its window open, the project restored: the values name the preset.
    Fenetre autre;
    autre.processeur.setStateInformation(projet.getData(), static_cast<int>(projet.getSize()));
    auto& b = autre.enfant<ModulationEditor::BoutonPrereglages>("prereglages");
    EXPECT_TRUE(essai::attendreQue([&] { return b.libelle() == "Grain"; }, 2000)) << b.libelle();
    essai::poser(autre.processeur.arbre(), "feedback", -34.0f);
    EXPECT_TRUE(essai::attendreQue([&] { return b.libelle() == utf8("Préréglages"); }, 2000))
        << "no preset was loaded there: nothing to mark";
}

TEST_F(MesPrereglages, ARestoredStateForgetsThePresetLoadedBeforeIt)
{
    choisir("Jet lent");
    ASSERT_TRUE(libelleDevient("Jet lent"));
    ModulationProcessor autre;
    essai::poser(autre.arbre(), "depth", 12.0f);
    juce::MemoryBlock projet;
    autre.getStateInformation(projet);
    f.processeur.setStateInformation(projet.getData(), static_cast<int>(projet.getSize()));
    EXPECT_TRUE(libelleDevient(utf8("Préréglages")))
        << "a project's values are no change to the preset: " << bouton().libelle();
}

TEST_F(FenetrePrereglages, TheArrowsAndABSitOnThePresetButtonsLineAndCoverNothing)
{
    const juce::Rectangle<int> entete(16, 12, 1048, 36);
    std::vector<juce::Component*> nouveaux;
    for (const char* id : {"copie", "ab", "precedent", "suivant"})
        nouveaux.push_back(&f.enfant<juce::Component>(id));
    const auto preset = bouton().getBounds();
    // Its left edge stays; the size pill took the right end of it.
    EXPECT_EQ(preset, juce::Rectangle<int>(656, 18, 176, 24)) << "the preset button stays in place";
    int x = 0;
    for (auto* c : nouveaux)
    {
        const auto zone = c->getBounds();
        EXPECT_TRUE(c->isVisible()) << c->getComponentID();
        EXPECT_TRUE(entete.contains(zone)) << c->getComponentID();
        EXPECT_EQ(zone.getY(), preset.getY()) << c->getComponentID();
        EXPECT_GT(zone.getX(), x) << c->getComponentID() << ": left to right";
        x = zone.getRight();
        for (auto* autre : f.editeur->getChildren())
        {
            if (autre != c && autre->isVisible() && dynamic_cast<juce::TooltipWindow*>(autre) == nullptr)
            {
                EXPECT_FALSE(autre->getBounds().intersects(zone))
                    << c->getComponentID() << " " << autre->getComponentID();
            }
        }
    }
    EXPECT_LT(x, preset.getX());
    // The size pill, between the preset button and Auto, on their line.
    const auto taille = f.enfant<juce::Component>("taille").getBounds();
    EXPECT_EQ(taille.getY(), preset.getY());
    EXPECT_GT(taille.getX(), preset.getRight());
    EXPECT_LT(taille.getRight(), f.enfant<juce::Component>("auto").getX());
    for (auto* autre : f.editeur->getChildren())
    {
        if (autre->getComponentID() != "taille" && autre->isVisible() &&
            dynamic_cast<juce::TooltipWindow*>(autre) == nullptr)
        {
            EXPECT_FALSE(autre->getBounds().intersects(taille)) << autre->getComponentID();
        }
    }
    const auto sousTitre =
        juce::String::fromUTF8("chorus, flanger, phaser et doubler : épaissir, élargir, faire bouger");
    EXPECT_LT(16 + 144 + largeurTexte(police(12, false), sousTitre), static_cast<float>(nouveaux[0]->getX()))
        << "the subtitle ends before them";
}
