// The window in a person's hands: every event enters through the window's peer, as the system
// delivers it, so the framework's own hit testing, focus, drag and key handling are part of what is
// tested.
#include "editor/Bouton.h"
#include "editor/BoutonAuto.h"
#include "editor/Gabarit.h"
#include "editor/Modes.h"
#include "editor/ModulationEditor.h"
#include "editor/Palette.h"
#include "editor/Saisie.h"
#include "editor/Synchro.h"
#include "plugin/ModulationProcessor.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/Processeur.h"
#include "tests/editor/Fenetre.h"
#include "tests/editor/Mains.h"

#include <gtest/gtest.h>

#include <map>

#include <functional>
#include <typeinfo>
#include <set>

using essai::Espion;
using essai::Fenetre;
using essai::Journal;
using essai::Mains;

namespace
{
using Touches = juce::ModifierKeys;
const Touches SHIFT(Touches::shiftModifier);

// Gives the parameter's value in its own units, so tests compare it with figures such as 51 for
// depth or 12000 for coupeHaut. The helper it calls takes the parameter tree, which is why the
// processor's tree is passed and not the window.
float brut(Fenetre& f, const char* id)
{
    return essai::brut(f.processeur.arbre(), id);
}

// Gives the knob's place along its travel, where 1 is the whole range. Movements can then be
// checked as fractions whatever the parameter's unit: 48 pixels out of 240 are 0.2.
double proportion(Fenetre& f, const char* id)
{
    return f.enfant(id).proportion();
}

// The window's own tick, with whatever the framework has queued meanwhile.
void tic(Fenetre& f)
{
    // Queued messages go first, so the refresh that follows sees their effects. Calling the
    // refresh directly spares the test from waiting for the window's timer.
    essai::pomper(10);
    f.editeur->rafraichir();
}

// The menu window opened last, while it is still up.
juce::Component* menuOuvert()
{
    // The manager lists modal components from the most recent, so index 0 is the menu on top. The
    // count is checked first, and null tells the caller that nothing is open.
    auto& modaux = *juce::ModalComponentManager::getInstance();
    return modaux.getNumModalComponents() > 0 ? modaux.getModalComponent(0) : nullptr;
}

// The colour a shown menu paints its background with, away from its texts.
juce::Colour fondDuMenu(juce::Component& menu)
{
    const auto image = menu.createComponentSnapshot(menu.getLocalBounds(), true, 1.0f);
    // Four pixels in from the right edge and halfway down. The colour read here is the one really
    // painted, which a colour looked up by its identifier would not prove.
    return image.getPixelAt(image.getWidth() - 4, image.getHeight() / 2);
}

// Names the focused control by its component ID. A knob's focus is held by the slider inside it
// while the ID belongs to the knob, hence the step up to the parent. "(none)" keeps a lost focus
// apart from a control with an empty ID.
juce::String focalise()
{
    auto* c = juce::Component::getCurrentlyFocusedComponent();
    if (c == nullptr) return "(none)";
    if (dynamic_cast<ModulationEditor::Curseur*>(c) != nullptr) c = c->getParentComponent();
    return c->getComponentID();
}
} // namespace

TEST(Mains, TheComponentUnderTheMouseCarriesTheHelpText)
{
    Fenetre f;
    f.editeur->setVisible(true);
    std::set<juce::String> vus;
    for (float mode : {0.0f, 1.0f, 3.0f})
    {
        f.poser("mode", mode);
        tic(f);
        for (auto* controle : f.editeur->getChildren())
        {
            auto* client = dynamic_cast<juce::SettableTooltipClient*>(controle);
            if (client == nullptr || !controle->isVisible()) continue;
            const auto attendu = client->getTooltip();
            ASSERT_TRUE(attendu.isNotEmpty()) << controle->getComponentID();
            // The centre, and for the knobs their label and value too.
            std::vector<juce::Point<int>> points{controle->getBounds().getCentre()};
            if (dynamic_cast<ModulationEditor::Bouton*>(controle) != nullptr)
                for (int y : {8, controle->getHeight() - 24})
                    points.push_back(controle->getPosition() + juce::Point<int>(controle->getWidth() / 2, y));
            for (auto p : points)
            {
                // As the tooltip window does: the component the mouse is over, not its parent.
                auto* sous = f.editeur->getComponentAt(p);
                auto* tip = dynamic_cast<juce::TooltipClient*>(sous);
                ASSERT_NE(tip, nullptr) << controle->getComponentID() << " at " << p.toString() << ": "
                                        << (sous != nullptr ? typeid(*sous).name() : "nothing");
                EXPECT_EQ(tip->getTooltip(), attendu) << controle->getComponentID() << " at " << p.toString();
            }
            vus.insert(controle->getComponentID());
        }
    }
    // The knobs, cards, display, Sync, Auto, presets and their arrows, A/B and its copy, the size.
    EXPECT_EQ(vus.size(), 22u);
}

TEST(Mains, MenusTakeTheWindowColours)
{
    Fenetre f;
    Mains mains(*f.editeur);
    const Palette& p = CLAIR;
    juce::PopupMenu::dismissAllActiveMenus();
    // Checked within the click, before the loop runs: a menu under a pointer that is elsewhere may
    // close itself on its first timer tick.
    for (const char* id : {"synchro", "rate", "taille"})
    {
        auto& controle = *f.editeur->findChildWithID(id);
        const bool droit = std::string(id) == "rate";
        mains.cliquer(mains.centre(controle), {},
                      droit ? Touches::rightButtonModifier : Touches::leftButtonModifier);
        auto* menu = menuOuvert();
        ASSERT_NE(menu, nullptr) << id;
        EXPECT_EQ(menu->findColour(juce::PopupMenu::backgroundColourId), p.carte) << id;
        EXPECT_EQ(menu->findColour(juce::PopupMenu::textColourId), p.texte) << id;
        EXPECT_EQ(menu->findColour(juce::PopupMenu::highlightedBackgroundColourId), p.survol) << id;
        EXPECT_EQ(fondDuMenu(*menu), p.carte) << id;
        juce::PopupMenu::dismissAllActiveMenus();
        essai::pomper(30);
    }
}

TEST(Mains, RateFollowsSyncNoteAndBarOnTheNextTick)
{
    Fenetre f;
    f.editeur->setVisible(true);
    auto& rate = f.enfant("rate");
    auto& synchro = f.enfant<ModulationEditor::Synchro>("synchro");
    // A state saved with Sync on a dotted quarter, to restore.
    juce::MemoryBlock etat;
    {
        // A second processor makes the saved state, so the window under test keeps its own
        // settings until the state is restored into it.
        Fenetre autre;
        autre.poser("note", 6);
        autre.poser("sync", 1);
        autre.processeur.getStateInformation(etat);
    }
    // The rows run in order and each starts from what the last one left. At 120 BPM a quarter
    // lasts 0.5 s, so a dotted quarter lasts 0.75 s and gives 1.3 Hz. Note 8 lasts a bar: 2 s in
    // 4/4, hence 0.50 Hz, then 3 s in 6/4, hence 0.33 Hz. With Sync off the knob shows its own
    // 0.80 Hz.
    const struct
    {
        const char* cause;
        std::function<void()> faire;
        const char* texte;
    } cas[] = {
        {"menu", [&] { synchro.choisir(2 + 6); }, "1,3 Hz"},
        {"automation off", [&] { f.poser("sync", 0); }, "0,80 Hz"},
        {"restored state",
         [&] { f.processeur.setStateInformation(etat.getData(), static_cast<int>(etat.getSize())); },
         "1,3 Hz"},
        {"automation note", [&] { f.poser("note", 8); }, "0,50 Hz"},
        {"bar length", [&] { f.annoncerTempo(120.0, 6, 4); }, "0,33 Hz"},
    };
    for (const auto& c : cas)
    {
        tic(f);
        // The component owns the spy once it is installed and deletes it when the null image is
        // set at the end of the pass, so the pointer must not be used after that.
        auto* espion = new Espion;
        rate.setCachedComponentImage(espion);
        // Installing the spy itself asks for a repaint. Forgetting it here leaves only the
        // repaints that the change under test causes.
        espion->oublier();
        c.faire();
        // No direct refresh here: the change has to reach the knob through the window's own timer,
        // as it does in a host.
        essai::pomper(150); // the window's timer and the attachments' messages
        EXPECT_FALSE(espion->rien()) << c.cause << ": the Rate knob was not repainted";
        EXPECT_EQ(rate.texteAffiche(), juce::String(c.texte)) << c.cause;
        // The knob is inactive whenever Sync sets the rate. The only row with Sync off is the one
        // that shows 0,80 Hz, so its text serves to tell the cases apart.
        EXPECT_EQ(rate.estInactif(), std::string(c.texte) != "0,80 Hz") << c.cause;
        rate.setCachedComponentImage(nullptr);
    }
}

TEST(Mains, AHostStartingAtTheAssumedTempoRepaintsTheStatusLine)
{
    Fenetre f;
    f.editeur->setVisible(true);
    tic(f);
    // With no tempo from the host, 120 is already assumed. The announcement below brings the same
    // number, so the only change is that the tempo is now known; a refresh that compared numbers
    // alone would leave the old text on screen.
    ASSERT_EQ(f.editeur->statut().tempo, "tempo inconnu (120 BPM pour Sync)");
    auto* espion = new Espion;
    f.editeur->setCachedComponentImage(espion);
    espion->oublier();
    f.annoncerTempo(120.0);
    tic(f);
    EXPECT_EQ(f.editeur->statut().tempo, "tempo 120 BPM");
    // The text can be up to date in memory while the screen still shows the old one, so the
    // repainted area is checked as well.
    EXPECT_TRUE(espion->zones.intersects(gabarit::STATUT.dans(gabarit::LARGEUR)))
        << "the status line was not repainted";
    f.editeur->setCachedComponentImage(nullptr);
}

TEST(Mains, AHostsSizeIsTakenAtTheNearestOfTheRatio)
{
    Fenetre f;
    auto* contraintes = f.editeur->getConstrainer();
    ASSERT_NE(contraintes, nullptr);
    EXPECT_EQ(contraintes->getMinimumWidth(), 810);
    EXPECT_EQ(contraintes->getMaximumWidth(), 2160);
    EXPECT_EQ(contraintes->getMinimumHeight(), 549);
    EXPECT_EQ(contraintes->getMaximumHeight(), 1464);
    EXPECT_TRUE(f.editeur->isResizable());
    // The LV2 wrapper hands a host's size through the constrainer, VST3's sets the bounds.
    juce::Component hote;
    hote.addAndMakeVisible(*f.editeur);
    const struct
    {
        juce::Rectangle<int> demande, contrainte, directe;
    } cas[] = {
        {{0, 0, 933, 644}, {0, 0, 950, 644}, {0, 0, 933, 632}},
        {{0, 0, 1620, 1098}, {0, 0, 1620, 1098}, {0, 0, 1620, 1098}},
        {{0, 0, 1300, 740}, {0, 0, 1300, 881}, {0, 0, 1092, 740}},
        {{0, 0, 400, 300}, {0, 0, 810, 549}, {0, 0, 810, 549}},
        {{0, 0, 4000, 3000}, {0, 0, 2160, 1464}, {0, 0, 2160, 1464}},
        {{0, 0, 1080, 732}, {0, 0, 1080, 732}, {0, 0, 1080, 732}},
    };
    for (const auto& c : cas)
    {
        f.editeur->setBoundsConstrained(c.demande);
        EXPECT_EQ(f.editeur->getBounds(), c.contrainte) << "constrained " << c.demande.toString();
        f.editeur->setBounds(c.demande);
        EXPECT_EQ(f.editeur->getBounds(), c.directe) << "set " << c.demande.toString();
        const double e = f.editeur->getWidth() / 1080.0;
        EXPECT_DOUBLE_EQ(f.editeur->echelleActuelle(), e);
        // Laid out in 1× pixels, shown at the scale.
        auto& mix = f.enfant("mix");
        EXPECT_EQ(mix.getBounds(), juce::Rectangle<int>(40, 392, 226, 236));
        const auto montre = f.editeur->getLocalArea(&mix, mix.getLocalBounds().toFloat());
        EXPECT_NEAR(montre.getX(), 40 * e, 0.01);
        EXPECT_NEAR(montre.getBottom(), 628 * e, 0.01);
    }
    hote.removeChildComponent(f.editeur.get());
}

TEST(Mains, TheCornerDragKeepsTheRatio)
{
    Fenetre f;
    Mains mains(*f.editeur);
    ASSERT_NE(f.editeur->resizableCorner, nullptr);
    const struct
    {
        juce::Point<float> trajet;
        juce::Point<int> taille;
    } cas[] = {
        {{540, 366}, {1620, 1098}}, // to 150 %
        {{-3000, -3000}, {810, 549}},
        {{2000, 2000}, {2160, 1464}},
        {{-1080, -732}, {1080, 732}},
    };
    for (const auto& c : cas)
    {
        const auto coin = mains.centre(*f.editeur->resizableCorner);
        mains.appuyer(coin);
        mains.glisser(coin + c.trajet * 0.5f);
        mains.glisser(coin + c.trajet);
        mains.relacher(coin + c.trajet);
        EXPECT_EQ(juce::Point<int>(f.editeur->getWidth(), f.editeur->getHeight()), c.taille)
            << c.trajet.toString();
    }
    // A drag off the ratio lands on a size of it.
    const auto coin = mains.centre(*f.editeur->resizableCorner);
    mains.appuyer(coin);
    mains.glisser(coin + juce::Point<float>(300, 20));
    mains.relacher(coin + juce::Point<float>(300, 20));
    EXPECT_GT(f.editeur->getWidth(), 1080);
    EXPECT_EQ(f.editeur->getHeight(), juce::roundToInt(732.0 * f.editeur->getWidth() / 1080));
}

// The same gestures at 75 % and 150 %, each the window's scale times as long, do what they do at 1×.
TEST(Mains, EveryControlAnswersItsGesturesAtEveryScale)
{
    const auto essayer = [](double e, float mode)
    {
        Fenetre f;
        f.editeur->choisirEchelle(e);
        EXPECT_DOUBLE_EQ(f.editeur->echelleActuelle(), e);
        Mains mains(*f.editeur);
        std::vector<double> changements;
        f.poser("mode", mode);
        tic(f);
        for (auto* c : f.editeur->getChildren())
        {
            auto* bouton = dynamic_cast<ModulationEditor::Bouton*>(c);
            if (bouton == nullptr || !bouton->isVisible()) continue;
            const auto id = bouton->getComponentID().toRawUTF8();
            f.processeur.arbre().getParameter(id)->setValueNotifyingHost(0.5f); // room both ways
            essai::pomper(10);
            const double avant = proportion(f, id);
            const auto centre = mains.centre(bouton->reglage);
            const auto fin = centre.translated(0, static_cast<float>(-60 * e));
            mains.appuyer(centre);
            mains.glisser(centre.translated(0, static_cast<float>(-30 * e)));
            mains.glisser(fin);
            mains.relacher(fin);
            changements.push_back(proportion(f, id) - avant);
        }
        // Each mode card takes its click.
        auto& modes = f.enfant<ModulationEditor::Modes>("modes");
        for (int m : {3, 1, 2, 0})
        {
            const auto carte = modes.carte(m).getCentre();
            mains.cliquer(f.editeur->getLocalPoint(&modes, carte));
            essai::pomper(20);
            changements.push_back(brut(f, "mode") + 1.0);
        }
        return changements;
    };
    for (float mode : {0.0f, 3.0f})
    {
        const auto unite = essayer(1.0, mode);
        ASSERT_GT(unite.size(), 8u);
        for (double e : {0.75, 1.5})
        {
            const auto vus = essayer(e, mode);
            ASSERT_EQ(vus.size(), unite.size()) << e;
            for (std::size_t k = 0; k < vus.size(); ++k)
            {
                EXPECT_NEAR(vus[k], unite[k], 0.004) << "scale " << e << ", mode " << mode << ", control " << k;
                EXPECT_NE(vus[k], 0.0) << "scale " << e << ", control " << k;
            }
        }
    }
}

TEST(Mains, ShiftDragsAndWheelsAtATenthOfTheSpeed)
{
    Fenetre f;
    Mains mains(*f.editeur);
    auto& bouton = f.enfant("coupeHaut");
    const auto centre = mains.centre(bouton.reglage);
    // A small knob travels its whole range over 240 pixels.
    const struct
    {
        const char* geste;
        std::function<void()> faire;
        double attendu;
    } cas[] = {
        {"drag 48 px",
         [&]
         {
             mains.appuyer(centre);
             mains.glisser(centre.translated(0, -24));
             mains.glisser(centre.translated(0, -48));
             mains.relacher(centre.translated(0, -48));
         },
         0.2},
        {"drag 48 px with Shift",
         [&]
         {
             mains.appuyer(centre, SHIFT);
             mains.glisser(centre.translated(0, -24), SHIFT);
             mains.glisser(centre.translated(0, -48), SHIFT);
             mains.relacher(centre.translated(0, -48), SHIFT);
         },
         0.02},
        {"Shift pressed halfway",
         [&]
         {
             mains.appuyer(centre);
             mains.glisser(centre.translated(0, 24));
             mains.glisser(centre.translated(0, 48), SHIFT);
             mains.relacher(centre.translated(0, 48), SHIFT);
         },
         -0.11},
        {"three notches",
         [&]
         {
             for (int i = 0; i < 3; ++i) mains.roue(centre, 1.0f);
         },
         3 * 0.15 * Mains::CRAN},
        {"three notches with Shift",
         [&]
         {
             for (int i = 0; i < 3; ++i) mains.roue(centre, 1.0f, SHIFT);
         },
         3 * 0.015 * Mains::CRAN},
        {"a notch back", [&] { mains.roue(centre, -1.0f); }, -0.15 * Mains::CRAN},
    };
    for (const auto& c : cas)
    {
        f.poser("coupeHaut", 4000.0f);
        const double avant = proportion(f, "coupeHaut");
        Journal journal(f.processeur);
        c.faire();
        // A burst of notches is one gesture, ended by the pause after it.
        essai::attendreQue([&] { return journal.lignes.contains("end"); }, 2000);
        EXPECT_NEAR(proportion(f, "coupeHaut") - avant, c.attendu, 0.002) << c.geste;
        EXPECT_EQ(journal.lignes[0], "begin") << c.geste;
        EXPECT_EQ(journal.lignes.strings.getLast(), "end") << c.geste;
        int debuts = 0;
        for (const auto& l : journal.lignes) debuts += l == "begin";
        EXPECT_EQ(debuts, 1) << c.geste << ": " << journal.lignes.joinIntoString(",");
    }

    // Notches a pause apart are two gestures: two undo steps in a host.
    Journal journal(f.processeur);
    // (At least the pause, then until its end has come: a slow tree's timer may fire late.)
    const auto pause = [&](int fins)
    {
        essai::pomper(ModulationEditor::Curseur::PAUSE_ROUE_MS + 150);
        essai::attendreQue(
            [&]
            {
                int n = 0;
                for (const auto& l : journal.lignes) n += l == "end";
                return n >= fins;
            },
            5000);
    };
    mains.roue(centre, 1.0f);
    pause(1);
    mains.roue(centre, 1.0f);
    pause(2);
    EXPECT_EQ(journal.lignes.joinIntoString(","), "begin,set coupeHaut,end,begin,set coupeHaut,end");
}

TEST(Mains, KeysMoveTheFocusedKnobOneGestureEach)
{
    Fenetre f;
    Mains mains(*f.editeur);
    auto& depth = f.enfant("depth");
    // A click gives the knob the focus, and a ring shows it.
    mains.cliquer(mains.centre(depth.reglage));
    // Keys go to the component that has the focus, so without it the rest of the test would mean
    // nothing and it stops here.
    ASSERT_TRUE(depth.reglage.hasKeyboardFocus(false));
    {
        const auto image = depth.createComponentSnapshot(depth.getLocalBounds(), true, 1.0f);
        EXPECT_EQ(image.getPixelAt(1, depth.getHeight() / 2), CLAIR.accent) << "focus ring";
    }
    // The rows form a chain, each starting from the last value, with depth at 50 to begin with:
    // arrows move by 1, Page keys by 10. End comes back before Backspace so that the return to 50
    // is a real change.
    const struct
    {
        int touche;
        Touches mods;
        const char* id;
        float attendu;
    } cas[] = {
        {juce::KeyPress::upKey, {}, "depth", 51},       {juce::KeyPress::rightKey, {}, "depth", 52},
        {juce::KeyPress::downKey, SHIFT, "depth", 51}, // a tenth of 1 %, but at least one step
        {juce::KeyPress::pageUpKey, {}, "depth", 61},   {juce::KeyPress::leftKey, {}, "depth", 60},
        {juce::KeyPress::pageDownKey, {}, "depth", 50}, {juce::KeyPress::endKey, {}, "depth", 100},
        {juce::KeyPress::homeKey, {}, "depth", 0},      {juce::KeyPress::deleteKey, {}, "depth", 50},
        {juce::KeyPress::endKey, {}, "depth", 100},     {juce::KeyPress::backspaceKey, {}, "depth", 50},
    };
    for (const auto& c : cas)
    {
        Journal journal(f.processeur);
        mains.touche(c.touche, c.mods);
        EXPECT_EQ(brut(f, c.id), c.attendu) << c.touche;
        EXPECT_EQ(journal.lignes.joinIntoString(","), juce::String("begin,set ") + c.id + ",end") << c.touche;
    }

    // A finely stepped knob moves by 1 % of its travel, a tenth of that with Shift.
    mains.cliquer(mains.centre(f.enfant("rate").reglage));
    const double avant = proportion(f, "rate");
    mains.touche(juce::KeyPress::upKey);
    EXPECT_NEAR(proportion(f, "rate") - avant, 0.01, 0.002);
    mains.touche(juce::KeyPress::upKey, SHIFT);
    // Measured from the same start as the line above, so the two steps add up: 0.01 and 0.001 make
    // 0.011. A second full step would give 0.02.
    EXPECT_NEAR(proportion(f, "rate") - avant, 0.011, 0.002);
    // A key at the end of the range sends nothing.
    mains.touche(juce::KeyPress::endKey);
    // Made after the End key, whose own gesture would otherwise be in the journal.
    Journal journal(f.processeur);
    mains.touche(juce::KeyPress::upKey);
    EXPECT_TRUE(journal.lignes.isEmpty()) << journal.lignes.joinIntoString(",");
}

TEST(Mains, TabFollowsTheLayoutAndTheModesTakeTheArrows)
{
    Fenetre f;
    Mains mains(*f.editeur);
    // The expected order for each mode, by component ID. Controls that the mode hides are absent,
    // so Tab must skip them: mode 1 has feedback but neither voix nor the two coupe knobs.
    const struct
    {
        float mode;
        const char* ordre;
    } cas[] = {
        {0, "modes,mix,rate,depth,voix,delaiChorus,synchro,largeur,coupeHaut,coupeBas,sortie,auto"},
        {1, "modes,mix,rate,depth,feedback,synchro,largeur,sortie,auto"},
        {3, "modes,mix,voix,detune,delaiDoubler,largeur,coupeHaut,coupeBas,sortie,auto"},
    };
    for (const auto& c : cas)
    {
        f.poser("mode", c.mode);
        tic(f);
        mains.cliquer(mains.centre(f.enfant("mix").reglage));
        // A click on Mix gives a known place to start from, and one step back reaches the cards,
        // first in the list. In mode 0 that ID and eleven Tabs make the twelve expected.
        mains.touche(juce::KeyPress::tabKey, SHIFT);
        juce::StringArray vus{focalise()};
        for (int i = 0; i < 20 && vus.size() < juce::StringArray::fromTokens(c.ordre, ",", "").size(); ++i)
        {
            mains.touche(juce::KeyPress::tabKey);
            vus.add(focalise());
        }
        EXPECT_EQ(vus.joinIntoString(","), c.ordre);
    }

    // The mode cards: Right and Left choose the neighbour, one gesture each.
    f.poser("mode", 0);
    tic(f);
    mains.cliquer(mains.centre(f.enfant("mix").reglage));
    mains.touche(juce::KeyPress::tabKey, SHIFT);
    ASSERT_EQ(focalise(), "modes");
    Journal journal(f.processeur);
    mains.touche(juce::KeyPress::rightKey);
    EXPECT_EQ(brut(f, "mode"), 1.0f);
    mains.touche(juce::KeyPress::leftKey);
    mains.touche(juce::KeyPress::leftKey); // already the first
    EXPECT_EQ(brut(f, "mode"), 0.0f);
    // Three key presses but two gestures: Left on the first card neither wraps round nor sends
    // anything to the host.
    EXPECT_EQ(journal.lignes.joinIntoString(","), "begin,set mode,end,begin,set mode,end");
}

TEST(Mains, AKnobsMenuSetsTheDefaultOrATypedValue)
{
    Fenetre f;
    Mains mains(*f.editeur);
    juce::PopupMenu::dismissAllActiveMenus();

    // The right button opens the menu and moves nothing; the label and value do too.
    auto& rate = f.enfant("rate");
    // Any value but the default, 0.8, so that choosing the default further down makes a change to
    // record.
    f.poser("rate", 3.0f);
    for (auto point :
         {mains.centre(rate.reglage), mains.centre(rate).withY(static_cast<float>(rate.getY() + 8))})
    {
        Journal journal(f.processeur);
        mains.appuyer(point, {}, Touches::rightButtonModifier);
        // A drag of 40 pixels would turn the knob if the left button were down. With the right one
        // the journal must stay empty.
        mains.glisser(point.translated(0, -40));
        mains.relacher(point.translated(0, -40));
        EXPECT_NE(menuOuvert(), nullptr);
        EXPECT_TRUE(journal.lignes.isEmpty()) << journal.lignes.joinIntoString(",");
        juce::PopupMenu::dismissAllActiveMenus();
        essai::pomper(30);
    }

    // Finds a menu entry by its text and returns what it does, so the tests can run it without
    // showing the menu. An entry that does not exist gives an empty function, which the callers
    // can test before the call. The menu stays in a local variable because the iterator walks its
    // items.
    const auto action = [](ModulationEditor::Bouton& b, const char* texte)
    {
        const auto menu = b.menu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().text == juce::String::fromUTF8(texte)) return it.getItem().action;
        return std::function<void()>();
    };
    {
        auto defaut = action(rate, ModulationEditor::Bouton::DEFAUT);
        ASSERT_TRUE(defaut);
        Journal journal(f.processeur);
        defaut();
        EXPECT_NEAR(brut(f, "rate"), 0.8f, 1e-6f);
        EXPECT_EQ(journal.lignes.joinIntoString(","), "begin,set rate,end");
    }

    // Typed values, through the parameter's own reading: what the knob shows and its variants.
    const struct
    {
        const char* id;
        const char* texte;
        float attendu;
    } cas[] = {
        {"rate", "1,5 Hz", 1.5f},
        {"rate", "1.5", 1.5f},
        {"sortie", "−3 dB", -3.0f},
        {"sortie", "-3", -3.0f},
        {"coupeHaut", "12 kHz", 12000.0f},
        {"coupeHaut", "OFF", 20000.0f},
        {"coupeBas", "1,2k", 1000.0f},
        {"largeur", "+40 %", 40.0f},
        {"voix", "3", 3.0f},
    };
    for (const auto& c : cas)
    {
        auto& b = f.enfant(c.id);
        // No row expects 0, so every entry is a real change and has a gesture to show in the
        // journal.
        f.poser(c.id, 0.0f); // the bottom of the range
        auto saisir = action(b, ModulationEditor::Bouton::SAISIR);
        ASSERT_TRUE(saisir);
        saisir();
        auto* champ = dynamic_cast<ModulationEditor::Saisie*>(b.findChildWithID("saisie"));
        ASSERT_NE(champ, nullptr) << c.texte;
        EXPECT_TRUE(champ->hasKeyboardFocus(false));
        EXPECT_EQ(champ->getText(), b.texteAffiche()) << "the field starts from the value shown";
        EXPECT_EQ(champ->findColour(juce::TextEditor::backgroundColourId), CLAIR.carte);
        Journal journal(f.processeur);
        // The field opens with the current value in it, so the typed text must replace that value
        // and not follow it for the expected number to come out.
        mains.taper(juce::String::fromUTF8(c.texte));
        mains.touche(juce::KeyPress::returnKey);
        essai::pomper(20);
        EXPECT_NEAR(brut(f, c.id), c.attendu, 1e-3f) << c.texte;
        EXPECT_EQ(journal.lignes.joinIntoString(","), juce::String("begin,set ") + c.id + ",end") << c.texte;
        EXPECT_EQ(b.findChildWithID("saisie"), nullptr) << c.texte;
    }

    // An unreadable entry changes nothing and says so; Escape and a click elsewhere give up.
    auto& sortie = f.enfant("sortie");
    f.poser("sortie", 2.0f);
    Journal journal(f.processeur);
    action(sortie, ModulationEditor::Bouton::SAISIR)();
    mains.taper("abc");
    mains.touche(juce::KeyPress::returnKey);
    essai::pomper(20);
    // Looked up again after the messages have run, since a field that had closed would leave an
    // old pointer dangling.
    auto* champ = dynamic_cast<ModulationEditor::Saisie*>(sortie.findChildWithID("saisie"));
    ASSERT_NE(champ, nullptr) << "the field stays open";
    EXPECT_EQ(champ->getText(), ModulationEditor::Saisie::ILLISIBLE);
    mains.touche(juce::KeyPress::escapeKey);
    essai::pomper(30);
    EXPECT_EQ(sortie.findChildWithID("saisie"), nullptr);
    action(sortie, ModulationEditor::Bouton::SAISIR)();
    mains.taper("5");
    // The click moves the focus from the field to Mix, which must drop the typed 5: sortie stays
    // at 2.
    mains.cliquer(mains.centre(f.enfant("mix").reglage));
    essai::pomper(30);
    EXPECT_EQ(sortie.findChildWithID("saisie"), nullptr);
    EXPECT_EQ(brut(f, "sortie"), 2.0f);
    // Only Mix's click: a press on a slider is a gesture of its own, empty without a drag.
    EXPECT_EQ(journal.lignes.joinIntoString(","), "begin,end");
}

TEST(Mains, AKnobsMenuOpensAtThePointer)
{
    Fenetre f;
    Mains mains(*f.editeur);
    juce::PopupMenu::dismissAllActiveMenus();
    // On the dial, the label and the value of a small knob, and on the large one; all in the upper
    // half of the screen, where a menu opens downwards from the pointer.
    auto& rate = f.enfant("rate");
    auto& mix = f.enfant("mix");
    const juce::Point<float> points[] = {mains.centre(rate.reglage),
                                         mains.centre(rate).withY(static_cast<float>(rate.getY() + 8)),
                                         mains.centre(rate).withY(static_cast<float>(rate.getBottom() - 24)),
                                         mains.centre(mix.reglage).translated(30, -20)};
    for (const auto p : points)
    {
        mains.cliquer(p, {}, Touches::rightButtonModifier);
        auto* menu = menuOuvert();
        ASSERT_NE(menu, nullptr) << p.toString();
        const auto pointeur = f.editeur->localPointToGlobal(p).roundToInt();
        const auto coin = menu->getScreenPosition();
        EXPECT_LE(coin.getDistanceFrom(pointeur), 4)
            << "pointer " << pointeur.toString() << ", menu " << coin.toString();
        juce::PopupMenu::dismissAllActiveMenus();
        essai::pomper(30);
    }
}

namespace
{
// Pixels of a column near a colour: the left edge of a ring drawn there.
int pixelsDe(const juce::Image& image, int x, juce::Range<int> lignes, juce::Colour c)
{
    int n = 0;
    for (int y = lignes.getStart(); y < lignes.getEnd(); ++y)
    {
        const auto p = image.getPixelAt(x, y);
        if (std::abs(p.getRed() - c.getRed()) + std::abs(p.getGreen() - c.getGreen()) +
                std::abs(p.getBlue() - c.getBlue()) <
            40)
            ++n;
    }
    return n;
}
} // namespace

// The framework hands a window's focus to its first control when the window is activated (a
// click on a control that takes no focus, a menu closing): the mode card is not what the person
// chose, so it shows no ring. Tab onto it, and it does.
TEST(Mains, OnlyAControlAPersonFocusedShowsItsRing)
{
    Fenetre f;
    Mains mains(*f.editeur);
    auto& modes = f.enfant<ModulationEditor::Modes>("modes");
    const auto anneauModes = [&]
    {
        const auto image = modes.createComponentSnapshot(modes.getLocalBounds(), true, 1.0f);
        int n = 0;
        for (int x = 2; x <= 4; ++x)
            n += pixelsDe(image, x, {12, modes.getHeight() - 12}, CLAIR.modeActifTexte);
        return n;
    };
    const struct
    {
        const char* geste;
        std::function<void()> faire;
    } cas[] = {
        {"the window activated", [] {}},
        {"Auto clicked twice",
         [&]
         {
             mains.cliquer(mains.centre(f.enfant<juce::Component>("auto")));
             mains.cliquer(mains.centre(f.enfant<juce::Component>("auto")));
         }},
        {"the preset menu opened and closed",
         [&]
         {
             mains.cliquer(mains.centre(f.enfant<juce::Component>("prereglages")));
             juce::PopupMenu::dismissAllActiveMenus();
             essai::pomper(50);
             f.editeur->getPeer()->grabFocus();
             essai::pomper(50);
         }},
    };
    for (const auto& c : cas)
    {
        c.faire();
        essai::pomper(20);
        EXPECT_EQ(anneauModes(), 0) << c.geste << "; focus on " << focalise();
    }

    mains.cliquer(mains.centre(f.enfant("mix").reglage));
    mains.touche(juce::KeyPress::tabKey, SHIFT);
    ASSERT_EQ(focalise(), "modes");
    EXPECT_GT(anneauModes(), 20) << "Tab onto the cards";
    // The window loses the system's focus and gets it back, as when another window was in front:
    // the ring the person put there comes back with it.
    f.editeur->getPeer()->handleFocusLoss();
    EXPECT_EQ(anneauModes(), 0) << "while the window is away";
    f.editeur->getPeer()->handleFocusGain();
    ASSERT_EQ(focalise(), "modes");
    EXPECT_GT(anneauModes(), 20) << "after the window is activated again";
    mains.touche(juce::KeyPress::tabKey);
    EXPECT_EQ(anneauModes(), 0) << "Tab away";
}

// A knob's ring stays in its own cell: the section title above the first row and the Sync button
// under Rate are drawn the same whether Rate has the focus or not.
TEST(Mains, AKnobsRingStaysInItsCell)
{
    Fenetre f;
    Mains mains(*f.editeur);
    const auto& rate = f.enfant("rate");
    const auto& synchro = f.enfant<juce::Component>("synchro");
    const auto panneau = gabarit::BOUTONS.dans(gabarit::LARGEUR);
    const juce::Rectangle<int> titre(panneau.getX() + gabarit::RANGEES_X, panneau.getY() + 6,
                                     rate.getRight() - panneau.getX() - gabarit::RANGEES_X, 14);
    mains.cliquer(mains.centre(f.enfant("mix").reglage));
    const auto sans = f.editeur->createComponentSnapshot(f.editeur->getLocalBounds(), true, 1.0f);
    mains.cliquer(mains.centre(f.enfant("rate").reglage));
    ASSERT_EQ(focalise(), "rate");
    const auto avec = f.editeur->createComponentSnapshot(f.editeur->getLocalBounds(), true, 1.0f);
    const auto differents = [&](juce::Rectangle<int> zone)
    {
        int n = 0;
        for (int y = zone.getY(); y < zone.getBottom(); ++y)
            for (int x = zone.getX(); x < zone.getRight(); ++x)
                n += sans.getPixelAt(x, y) != avec.getPixelAt(x, y);
        return n;
    };
    EXPECT_GT(differents(rate.getBounds()), 100) << "no ring on Rate";
    EXPECT_EQ(differents(titre), 0) << "the section title";
    EXPECT_EQ(differents(synchro.getBounds().expanded(1)), 0) << "the Sync button";
}

// The help text under a resting pointer: a card of the window (its colour, rounded corners, a
// shadow), beside the control it explains, never over that control's label and value.
TEST(Mains, TooltipsAreCardsBesideTheirControl)
{
    Fenetre f;
    Mains mains(*f.editeur);
    const essai::RetourPointeur retour;
    juce::TooltipWindow* bulle = nullptr;
    for (auto* c : f.editeur->getChildren())
        if (auto* t = dynamic_cast<juce::TooltipWindow*>(c)) bulle = t;
    ASSERT_NE(bulle, nullptr);

    struct Cas
    {
        const char* id;
        float y; // where the pointer rests, from the control's top (1× pixels); < 0 from its bottom
    };
    // Knobs on their label and on their value, in both rows, the large one, and the Sync button.
    const Cas cas[] = {{"rate", 8}, {"rate", -24}, {"largeur", 8}, {"sortie", -24},
                       {"mix", 10}, {"mix", -44},  {"synchro", 10}};
    std::map<std::pair<const char*, float>, juce::Point<int>> aUn; // each card's size at 1×
    // At any scale the tip is drawn at the window's scale and beside the control as drawn.
    for (const double echelle : {1.0, 1.15, 0.75}) // the sizes that fit xvfb-run's screen
    {
        f.editeur->choisirEchelle(echelle);
        essai::pomper(50);
        const auto e = static_cast<float>(echelle);
        // The window has grown or shrunk under the pointer: first on the status line, where no
        // tip shows, until any tip shown for what lay there has gone.
        const auto loin = (juce::Point<float>(1070, 700) * e).roundToInt();
        juce::Desktop::setMousePosition(f.editeur->localPointToGlobal(loin));
        mains.deplacer(loin.toFloat());
        ASSERT_TRUE(essai::attendreQue([&] { return !bulle->isVisible(); }, 3000)) << echelle;
        const auto dansFenetre = [&](const juce::Component& c, juce::Rectangle<float> r)
        { return (r + c.getPosition().toFloat()).transformedBy(c.getTransform()); };
        for (const auto& c : cas)
        {
            const auto quoi = c.id + juce::String(" at ") + juce::String(echelle);
            auto& controle = *f.editeur->findChildWithID(c.id);
            const auto b = dansFenetre(controle, controle.getLocalBounds().toFloat());
            // The pointer itself moves there (the tooltip window reads it), then its motion arrives.
            const juce::Point<float> p{b.getCentreX(), c.y >= 0 ? b.getY() + c.y * e : b.getBottom() + c.y * e};
            juce::Desktop::setMousePosition(f.editeur->localPointToGlobal(p).roundToInt());
            mains.deplacer(p.translated(-3, 0));
            mains.deplacer(p);
            ASSERT_TRUE(essai::attendreQue([&] { return bulle->isVisible(); }, 3000)) << quoi;
            essai::pomper(50);

            // The card is where the tip's own colour is; around it, the shadow lets the window show.
            const auto image = bulle->createComponentSnapshot(bulle->getLocalBounds(), true, 1.0f);
            juce::Rectangle<int> carte;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt(x, y) == CLAIR.carte)
                        carte = carte.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : carte.getUnion({x, y, 1, 1});
            ASSERT_FALSE(carte.isEmpty()) << quoi << ": no card colour";
            EXPECT_FALSE(bulle->isOpaque()) << quoi;
            EXPECT_LT(image.getPixelAt(carte.getX(), carte.getY()).getAlpha(), 0xFF) << quoi << ": square corner";
            ASSERT_LT(carte.getBottom() + 4, image.getHeight()) << quoi << ": no room for a shadow";
            const auto ombre = image.getPixelAt(carte.getCentreX(), carte.getBottom() + 4);
            EXPECT_TRUE(ombre.getAlpha() > 0 && ombre.getAlpha() < 0xFF) << quoi << ": no shadow";
            const auto taille = aUn.try_emplace({c.id, c.y}, carte.getWidth(), carte.getHeight()).first->second;
            EXPECT_NEAR(carte.getWidth(), taille.x * e, 3) << quoi << ": a card not at the window's scale";
            EXPECT_NEAR(carte.getHeight(), taille.y * e, 3) << quoi << ": a card not at the window's scale";

            // Beside the control: its label and value stay in view.
            const auto surFenetre = (carte + bulle->getPosition()).toFloat();
            if (auto* bouton = dynamic_cast<ModulationEditor::Bouton*>(&controle))
            {
                const float l = static_cast<float>(bouton->getWidth()), h = static_cast<float>(bouton->getHeight());
                const auto nom = dansFenetre(controle, {0, 0, l, 16});
                const auto valeur = dansFenetre(controle, {20, h - 34, l - 40, 16});
                EXPECT_FALSE(surFenetre.intersects(nom)) << quoi << " label, tip " << surFenetre.toString();
                EXPECT_FALSE(surFenetre.intersects(valeur)) << quoi << " value, tip " << surFenetre.toString();
            }
            else
                EXPECT_FALSE(surFenetre.intersects(b)) << quoi << ", tip " << surFenetre.toString();
            EXPECT_TRUE(f.editeur->getLocalBounds().toFloat().contains(surFenetre)) << quoi;

            // Away, and it goes.
            juce::Desktop::setMousePosition(f.editeur->localPointToGlobal(loin));
            mains.deplacer(loin.toFloat());
            EXPECT_TRUE(essai::attendreQue([&] { return !bulle->isVisible(); }, 3000)) << quoi;
        }
    }
}
