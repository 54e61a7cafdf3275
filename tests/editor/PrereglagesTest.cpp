// The preset button in the window's header, driven as a person drives it: mouse events delivered
// to the windows' peers with the pointer there, the menu as it is shown.
#include "editor/BoutonPrereglages.h"
#include "editor/ModulationEditor.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "engine/Prereglages.h"
#include "plugin/ModulationProcessor.h"
#include "plugin/Parametres.h"
#include "plugin/Programmes.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/Processeur.h"
#include "tests/editor/Fenetre.h"
#include "tests/editor/ToleranceX11.h"

#include <gtest/gtest.h>

using essai::Fenetre;
using essai::Journal;

namespace
{
namespace P = modulation::parametre;

// What the platform does for a pointer at that point of a window: the pointer moves there, the
// button state changes, and the window's peer receives the event.
void evenement(juce::Component& fenetre, juce::Point<int> point, bool appuye)
{
    auto* pair = fenetre.getPeer();
    ASSERT_NE(pair, nullptr);
    juce::Desktop::setMousePosition(fenetre.localPointToGlobal(point));
    juce::ModifierKeys::currentModifiers =
        appuye ? juce::ModifierKeys::currentModifiers.withFlags(juce::ModifierKeys::leftButtonModifier)
               : juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    pair->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, point.toFloat(),
                           juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}

void cliquer(juce::Component& fenetre, juce::Point<int> point)
{
    evenement(fenetre, point, false);
    evenement(fenetre, point, true);
    evenement(fenetre, point, false);
}

// The menu's rows as shown, by their text: section headers, presets, separators (empty).
struct Ligne
{
    juce::String texte;
    bool coche;
    juce::Component* composant;
};

std::vector<Ligne> lignes(juce::Component& menu)
{
    std::vector<Ligne> l;
    for (auto* c : menu.getChildren())
        if (auto* a = c->getAccessibilityHandler())
            l.push_back({a->getTitle(), a->getCurrentState().isChecked(), c});
    return l;
}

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
    attendus.addArray({"", juce::String::fromUTF8("Réglages par défaut")});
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

    // One step on one knob and the settings are no preset any more; back, and they are again.
    essai::poser(f.processeur.arbre(), "feedback", jet.valeurs[P::feedback] - 1.0f);
    ASSERT_TRUE(essai::attendreQue(
        [&] { return bouton().libelle() == juce::String::fromUTF8("Préréglages"); }, 2000));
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
