// The window as a user meets it: layout per mode, knob texts, the Sync menu, the mode cards,
// the status line and what the window draws where.
#include "editor/Bouton.h"
#include "editor/Modes.h"
#include "editor/ModulationEditor.h"
#include "editor/Palette.h"
#include "editor/Synchro.h"
#include "plugin/ModulationProcessor.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/Processeur.h"
#include "tests/editor/Fenetre.h"
#include "tests/editor/ToleranceX11.h"
#include "tests/commun/FauxAnalyseur.h"
#include "services/Protocole.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <shared_mutex>
#include <thread>

using essai::Espion;
using essai::Fenetre;
using essai::souris;

using essai::Journal;

TEST(Editeur, OpensAtItsSizeForMonoAndStereo)
{
    for (int canaux : {1, 2})
    {
        Fenetre f(canaux);
        ASSERT_NE(f.editeur, nullptr);
        EXPECT_EQ(f.editeur->getWidth(), 1080) << canaux;
        EXPECT_EQ(f.editeur->getHeight(), 732) << canaux;
        EXPECT_EQ(f.editeur->echelleActuelle(), 1.0) << canaux;
        EXPECT_TRUE(f.processeur.hasEditor());
    }
}

// A thread holds the shared side of the lock for 300 ms while the main thread creates the editor.
// The flag it raises just before letting go must already be up when createEditor returns, which
// shows that creation waited.
TEST(Editeur, OpeningWaitsWhileTheLinkOpensASocket)
{
    ModulationProcessor processeur;
    std::atomic<bool> tenue{false}, relachee{false};
    std::thread lien(
        [&]
        {
            const std::shared_lock<std::shared_mutex> porte(kerbane::reseau::Membre::ouvertures());
            tenue = true;
            juce::Thread::sleep(300);
            // Raised while the lock is still held, because `porte` is released only when the
            // lambda ends. Whoever then takes the lock exclusively finds the flag set.
            relachee = true;
        });
    while (!tenue) std::this_thread::yield();
    std::unique_ptr<juce::AudioProcessorEditor> editeur(processeur.createEditor());
    // An expectation rather than an assertion: an early return would skip the join, and destroying
    // a joinable std::thread ends the process.
    EXPECT_TRUE(relachee) << "the window was made while a socket could be opening";
    lien.join();
}

TEST(Editeur, EachModeLaysOutItsKnobs)
{
    // The knobs of the two rows, whichever mode shows them. Mix is left out because it keeps one
    // place in all four modes and is checked on its own.
    const char* const rangees[] = {"rate",      "depth",       "feedback",     "voix",
                                   "detune",    "delaiChorus", "delaiDoubler", "largeur",
                                   "coupeHaut", "coupeBas",    "sortie"};
    const struct
    {
        float mode;
        std::vector<const char*> mouvement, son;
    } cas[] = {
        {0, {"rate", "depth", "voix", "delaiChorus"}, {"largeur", "coupeHaut", "coupeBas", "sortie"}},
        {1, {"rate", "depth", "feedback"}, {"largeur", "sortie"}},
        {2, {"rate", "depth", "feedback"}, {"largeur", "sortie"}},
        {3, {"voix", "detune", "delaiDoubler"}, {"largeur", "coupeHaut", "coupeBas", "sortie"}},
    };
    Fenetre f;
    for (const auto& c : cas)
    {
        // Set as automation would, then let the window's timer see it.
        f.poser("mode", c.mode);
        f.laisserTourner();
        std::set<std::string> montres;
        const auto verifierRangee = [&](const std::vector<const char*>& ids, int y)
        {
            // Rows are centred on the space of four 160-pixel cells starting at 362, so each
            // missing knob shifts the start by half a cell: 362 for four knobs, 442 for three, 522
            // for two.
            const int premier = 362 + 80 * (4 - static_cast<int>(ids.size()));
            for (size_t k = 0; k < ids.size(); ++k)
            {
                const auto& b = f.enfant(ids[k]);
                EXPECT_TRUE(b.isVisible()) << c.mode << " " << ids[k];
                EXPECT_EQ(b.getBounds(),
                          juce::Rectangle<int>(premier + 160 * static_cast<int>(k), y, 160, 128))
                    << c.mode << " " << ids[k];
                montres.insert(ids[k]);
            }
        };
        verifierRangee(c.mouvement, 376);
        verifierRangee(c.son, 530);
        // Whatever the two rows did not claim must be hidden; otherwise a knob of the previous
        // mode could stay on top of the new layout.
        for (const char* id : rangees)
        {
            if (montres.count(id) == 0)
            {
                EXPECT_FALSE(f.enfant(id).isVisible()) << c.mode << " " << id;
            }
        }

        const auto& mix = f.enfant("mix");
        EXPECT_TRUE(mix.isVisible());
        EXPECT_EQ(mix.getBounds(), juce::Rectangle<int>(40, 392, 226, 236));

        auto& synchro = f.enfant<ModulationEditor::Synchro>("synchro");
        // Sync acts on Rate, so it goes with it: modes 0 to 2 have a Rate knob, mode 3 has none.
        if (c.mode < 3)
        {
            EXPECT_TRUE(synchro.isVisible()) << c.mode;
            // The pill is centred in Rate's cell, (160 - 124) / 2 = 18, and its top at 502
            // overlaps the last two pixels of the cell, which ends at 376 + 128 = 504.
            EXPECT_EQ(synchro.getBounds(), juce::Rectangle<int>(f.enfant("rate").getX() + 18, 502, 124, 20));
        }
        else
        {
            EXPECT_FALSE(synchro.isVisible());
        }
        // One knob serves two meanings: the same `voix` component changes its title with the mode.
        EXPECT_EQ(f.enfant("voix").nomAffiche(), c.mode == 3 ? "TAKES" : "VOICES");
    }
}

TEST(Editeur, KnobValueTexts)
{
    // The values sit on both sides of each format change: Rate has two decimals below 1, one below
    // 10 and none at 10. The choice comes before rounding, so 9999 Hz is 9.999 kHz, still below
    // 10, and reads "10,0 kHz". Signed values use the true minus sign, not a hyphen, and zero
    // takes no sign.
    const struct
    {
        const char* id;
        float valeur;
        const char* texte;
    } cas[] = {
        {"mix", 50, "50 %"},
        {"rate", 0.8f, "0,80 Hz"},
        {"rate", 2.5f, "2,5 Hz"},
        {"rate", 10, "10 Hz"},
        {"rate", 1, "1,0 Hz"},
        {"rate", 0.99f, "0,99 Hz"},
        {"coupeHaut", 12000, "12 kHz"},
        {"coupeHaut", 1500, "1,5 kHz"},
        {"coupeHaut", 9999, "10,0 kHz"},
        {"coupeHaut", 20000, "Off"},
        {"coupeBas", 1000, "1,0 kHz"},
        {"coupeBas", 80, "80 Hz"},
        {"feedback", 50, "+50 %"},
        {"feedback", -30, "−30 %"},
        {"feedback", 0, "0 %"},
        {"sortie", 0, "0,0 dB"},
        {"sortie", 0.1f, "+0,1 dB"},
        {"sortie", -12, "−12,0 dB"},
        {"detune", 9.5f, "9,5 cents"},
        {"detune", 12, "12 cents"},
        {"detune", 12.5f, "12,5 cents"},
        {"detune", 0, "0,0 cents"},
        {"delaiChorus", 9.5f, "9,5 ms"},
        {"delaiChorus", 10, "10 ms"},
        {"delaiChorus", 3, "3,0 ms"},
        {"delaiDoubler", 22, "22 ms"},
        {"voix", 3, "3"},
        {"depth", 100, "100 %"},
        {"largeur", 0, "0 %"},
    };
    Fenetre f;
    // One window serves all cases. No mode shows all these knobs at once, so a hidden knob must
    // keep its text up to date too.
    for (const auto& c : cas)
    {
        f.poser(c.id, c.valeur);
        EXPECT_EQ(f.enfant(c.id).texteAffiche(), juce::String::fromUTF8(c.texte)) << c.id << " " << c.valeur;
    }
}

TEST(Editeur, SyncedRateShowsTheTempoRateGreyedOut)
{
    Fenetre f;
    auto& rate = f.enfant("rate");
    f.poser("rate", 0.8f);
    EXPECT_FALSE(rate.estInactif());
    EXPECT_EQ(rate.texteAffiche(), "0,80 Hz");

    // 120 BPM (no host tempo yet) and a quarter note: two cycles a second.
    f.poser("note", 5);
    f.poser("sync", 1);
    // Greyed out is a state of the knob alone: its text now comes from the tempo and the note, 120
    // / 60 = 2 beats a second with one cycle a beat, instead of the 0.8 Hz set above.
    EXPECT_TRUE(rate.estInactif());
    EXPECT_EQ(rate.texteAffiche(), "2,0 Hz");

    // A host at 90 BPM in 3/4 and one bar: 1.5 beats a second over 3 beats.
    f.annoncerTempo(90.0, 3, 4);
    f.poser("note", 8);
    // Read without running the loop: the tempo published by the silent block and the new note must
    // both be in the text already. Being below 1 Hz, it takes two decimals.
    EXPECT_EQ(rate.texteAffiche(), "0,50 Hz");
}

TEST(Editeur, DoubleClickReturnsAKnobToItsDefault)
{
    Fenetre f;
    for (const auto& [id, defaut] :
         {std::pair<const char*, float>{"mix", 50.0f}, {"rate", 0.8f}, {"coupeHaut", 12000.0f}})
    {
        // Both starting values are away from the defaults, so a double click that did nothing
        // would fail. The std::string makes this a comparison of contents, not of pointers.
        f.poser(id, id == std::string("mix") ? 10.0f : 3.0f);
        auto& reglage = f.enfant(id).reglage;
        reglage.mouseDoubleClick(souris(reglage, reglage.getLocalBounds().getCentre().toFloat(), 2));
        EXPECT_NEAR(essai::brut(f.processeur.arbre(), id), defaut, 1e-3) << id;
    }
}

TEST(Editeur, DraggingAKnobIsOneHostGesture)
{
    Fenetre f;
    f.poser("depth", 50);
    auto& reglage = f.enfant("depth").reglage;
    // Created after the value is set, so that it records the drag alone.
    Journal journal(f.processeur);
    const auto centre = reglage.getLocalBounds().getCentre().toFloat();
    reglage.mouseDown(souris(reglage, centre));
    // Ten moves of 4 pixels upwards. Each event carries the same press point, so the knob sees a
    // growing distance from it, up to 40 pixels.
    for (int dy = 4; dy <= 40; dy += 4)
        reglage.mouseDrag(souris(reglage, centre.translated(0, static_cast<float>(-dy)), 1, centre));
    reglage.mouseUp(souris(reglage, centre.translated(0, -40), 1, centre));
    // 40 pixels up over a 240-pixel sweep of the whole range: about a sixth of it.
    EXPECT_NEAR(essai::brut(f.processeur.arbre(), "depth"), 50.0f + 100.0f / 6.0f, 1.0f);
    // The least a drag can give is begin, one set and end. This also guards the indexing of the
    // last line below.
    ASSERT_GE(journal.lignes.size(), 3);
    EXPECT_EQ(journal.lignes[0], "begin");
    EXPECT_EQ(journal.lignes[journal.lignes.size() - 1], "end");
    // The search starts at index 1, past the first "begin": finding none means that the moves did
    // not open a gesture each.
    EXPECT_EQ(journal.lignes.indexOf("begin", false, 1), -1) << journal.lignes.joinIntoString(",");
}

TEST(Editeur, ModeCardsSelectOnPressAndGapsAreInert)
{
    Fenetre f;
    auto& modes = f.enfant<ModulationEditor::Modes>("modes");
    ASSERT_EQ(modes.getBounds(), juce::Rectangle<int>(16, 56, 1048, 60));
    const float c = (1048.0f - 30.0f) * 0.25f;
    const struct
    {
        float x;
        int attendu; // -1: the mode stays as it was
    } cas[] = {{10, 0},     {c + 10 + 5, 1},           {2 * (c + 10) + c - 1, 2}, {3 * (c + 10) + 1, 3},
               {c + 5, -1}, {2 * (c + 10) + c + 5, -1}};
    for (const auto& k : cas)
    {
        // From another mode, so that the press changes it (a press on the selected card changes nothing).
        const int avant = k.attendu < 0 ? 1 : (k.attendu + 1) % 4;
        f.poser("mode", static_cast<float>(avant));
        Journal journal(f.processeur);
        modes.mouseDown(souris(modes, {k.x, 30}));
        const int mode = juce::roundToInt(essai::brut(f.processeur.arbre(), "mode"));
        if (k.attendu < 0)
        {
            EXPECT_EQ(mode, avant) << k.x;
            EXPECT_TRUE(journal.lignes.isEmpty()) << k.x;
        }
        else
        {
            EXPECT_EQ(mode, k.attendu) << k.x;
            EXPECT_EQ(journal.lignes[0], "begin") << k.x;
            EXPECT_EQ(journal.lignes[journal.lignes.size() - 1], "end") << k.x;
            EXPECT_EQ(modes.mode, k.attendu);
        }
    }
    // Hover follows the cards, not the gaps.
    modes.mouseMove(souris(modes, {c + 20, 30}));
    EXPECT_EQ(modes.carteSurvolee, 1);
    modes.mouseMove(souris(modes, {c + 5, 30}));
    EXPECT_EQ(modes.carteSurvolee, -1);
}

TEST(Editeur, SyncMenuItemsTicksAndChoices)
{
    Fenetre f;
    auto& synchro = f.enfant<ModulationEditor::Synchro>("synchro");
    // Builds the menu afresh at each call, so the ticks reflect the parameters at that moment. The
    // menu is kept in a local because the iterator walks its items in place, and separators are
    // dropped so that indices match choices.
    const auto elements = [&synchro]
    {
        std::vector<std::tuple<int, juce::String, bool>> liste;
        const auto menu = synchro.menu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& e = it.getItem();
            if (!e.isSeparator) liste.emplace_back(e.itemID, e.text, e.isTicked);
        }
        return liste;
    };

    f.poser("note", 2);
    f.poser("sync", 0);
    auto liste = elements();
    ASSERT_EQ(liste.size(), 12u);
    EXPECT_EQ(liste[0], std::make_tuple(1, juce::String("Off (le Rate en Hz)"), true));
    for (int i = 0; i < 11; ++i)
    {
        // Item ids start at 1 for Off, since JUCE returns 0 for a dismissed menu. Note i therefore
        // has id i + 2, and sits at index i + 1 of the list.
        EXPECT_EQ(std::get<0>(liste[static_cast<size_t>(i + 1)]), i + 2);
        EXPECT_EQ(std::get<1>(liste[static_cast<size_t>(i + 1)]),
                  juce::String("au tempo : ") + modulation::NOMS_NOTES[static_cast<size_t>(i)]);
        // The note parameter is 2 here, yet no note is ticked: while Sync is off, only Off carries
        // the tick.
        EXPECT_FALSE(std::get<2>(liste[static_cast<size_t>(i + 1)]));
    }
    EXPECT_EQ(synchro.libelle(), juce::String::fromUTF8("SYNC : OFF  ▾"));

    // "au tempo : 1/4": the note first, then Sync, each a gesture of its own.
    {
        Journal journal(f.processeur);
        synchro.choisir(5 + 2);
        // The order matters: turning Sync on first would run Rate at the former note until the
        // second gesture.
        EXPECT_EQ(journal.lignes.joinIntoString(","), "begin,set note,end,begin,set sync,end");
    }
    EXPECT_EQ(essai::brut(f.processeur.arbre(), "note"), 5.0f);
    EXPECT_EQ(essai::brut(f.processeur.arbre(), "sync"), 1.0f);
    EXPECT_EQ(synchro.libelle(), juce::String::fromUTF8("SYNC : 1/4  ▾"));
    liste = elements();
    EXPECT_FALSE(std::get<2>(liste[0]));
    for (int i = 0; i < 11; ++i) EXPECT_EQ(std::get<2>(liste[static_cast<size_t>(i + 1)]), i == 5) << i;

    // Off keeps the note; a dismissed menu changes nothing.
    synchro.choisir(1);
    EXPECT_EQ(essai::brut(f.processeur.arbre(), "sync"), 0.0f);
    EXPECT_EQ(essai::brut(f.processeur.arbre(), "note"), 5.0f);
    liste = elements();
    EXPECT_TRUE(std::get<2>(liste[0]));
    for (int i = 0; i < 11; ++i) EXPECT_FALSE(std::get<2>(liste[static_cast<size_t>(i + 1)])) << i;
    Journal journal(f.processeur);
    // 0 is the result of a menu closed without a choice, so not even an empty gesture may reach
    // the host.
    synchro.choisir(0);
    EXPECT_TRUE(journal.lignes.isEmpty());
}

TEST(Editeur, SyncMenuOpensOnAReleaseInsideOnly)
{
    essai::tolererErreursX11();
    Fenetre f;
    f.editeur->setVisible(true);
    f.editeur->addToDesktop(0);
    auto& synchro = f.enfant<ModulationEditor::Synchro>("synchro");
    // The menu opens within the release, as a modal window; checked before the loop runs, since a
    // menu under a pointer that is elsewhere may close itself on its first timer tick.
    auto& modaux = *juce::ModalComponentManager::getInstance();
    juce::PopupMenu::dismissAllActiveMenus();
    // The counts below are absolute, so a modal window left by something else would falsify them.
    ASSERT_EQ(modaux.getNumModalComponents(), 0);
    // The pill is 124 by 20 pixels: x = 200 lies beyond its right edge, x = 60 is well inside.
    synchro.mouseUp(souris(synchro, {200, 10}));
    EXPECT_EQ(modaux.getNumModalComponents(), 0) << "a release outside opened the menu";
    synchro.mouseUp(souris(synchro, {60, 10}));
    EXPECT_EQ(modaux.getNumModalComponents(), 1) << "a release inside did not open the menu";
    juce::PopupMenu::dismissAllActiveMenus();
    // Lets the dismissed menu finish closing on the message loop before the editor leaves the
    // desktop.
    essai::pomper(50);
    f.editeur->removeFromDesktop();
}

TEST(Editeur, StatusLineTexts)
{
    Fenetre f;
    auto s = f.editeur->statut();
    EXPECT_TRUE(s.message.isEmpty());
    EXPECT_EQ(s.repos(),
              juce::String::fromUTF8("Aucune latence · tempo inconnu (120 BPM pour Sync) · le son "
                                     "d'origine n'est jamais retardé ; Mix 0 % : il ressort intact"));

    f.annoncerTempo(120.0);
    EXPECT_EQ(
        f.editeur->statut().repos(),
        juce::String::fromUTF8("Aucune latence · tempo 120 BPM · le son d'origine n'est jamais retardé ; Mix "
                               "0 % : il ressort intact"));

    // An Auto message, then a failure: the window's copy follows within a few ticks.
    f.processeur.autoReglage().demarrer();
    // Stopping straight after starting leaves a plain message, not a failure. The window holds its
    // own copy, hence the loop run before it is read.
    f.processeur.autoReglage().arreter();
    f.laisserTourner();
    s = f.editeur->statut();
    EXPECT_EQ(s.message, juce::String::fromUTF8("Auto arrêté."));
    EXPECT_FALSE(s.echec);
    // Joined so that one comparison also proves the link part empty, as no analyser is connected.
    EXPECT_EQ(s.tempo + s.lien, "tempo 120 BPM");

    f.processeur.autoReglage().echouer("la piste est muette");
    f.laisserTourner();
    s = f.editeur->statut();
    EXPECT_EQ(s.message, "Auto : la piste est muette.");
    EXPECT_TRUE(s.echec);
}

namespace
{
// How many pixels of an area are brighter than a level (0..1).
int pixelsClairs(const juce::Image& image, juce::Rectangle<int> zone, float seuil)
{
    int n = 0;
    // The zone is in image pixels, so callers scale it first; its right and bottom edges are
    // excluded.
    for (int y = zone.getY(); y < zone.getBottom(); ++y)
        for (int x = zone.getX(); x < zone.getRight(); ++x)
            if (image.getPixelAt(x, y).getPerceivedBrightness() > seuil) ++n;
    return n;
}

// Sum of the differences of the three channels, from 0 for equal colours to 3 between black and
// white; alpha is ignored.
float ecart(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getFloatRed() - b.getFloatRed()) + std::abs(a.getFloatGreen() - b.getFloatGreen()) +
           std::abs(a.getFloatBlue() - b.getFloatBlue());
}
} // namespace

TEST(Editeur, PictureHasEverythingWhereTheLayoutPutsIt)
{
    Fenetre f;
    f.poser("mode", 1); // Flanger: rows of three and two
    f.poser("depth", 50);
    f.laisserTourner();
    for (const float echelle : {1.0f, 2.0f})
    {
        const auto image = f.editeur->createComponentSnapshot(f.editeur->getLocalBounds(), true, echelle);
        ASSERT_EQ(image.getWidth(), juce::roundToInt(1080 * echelle));
        ASSERT_EQ(image.getHeight(), juce::roundToInt(732 * echelle));
        // Takes layout coordinates and scales them, so the same positions serve both snapshot
        // sizes.
        const auto px = [&](float x, float y)
        { return image.getPixelAt(juce::roundToInt(x * echelle), juce::roundToInt(y * echelle)); };
        const auto zone = [&](juce::Rectangle<int> r) { return (r.toFloat() * echelle).toNearestInt(); };

        // Every shown knob: a light cap at its centre; the coloured end of the value arc at 12 o'clock
        // (depth 50 % is half the sweep) and the track's colour past the value.
        for (const char* id : {"rate", "depth", "feedback", "largeur", "sortie"})
        {
            const auto b = f.enfant(id).getBounds().toFloat();
            const float cx = b.getCentreX(), cy = b.getY() + 58;
            EXPECT_GT(px(cx, cy).getPerceivedBrightness(), 0.8f) << id << " cap, scale " << echelle;
        }
        const auto depth = f.enfant("depth").getBounds().toFloat();
        const float cx = depth.getCentreX(), cy = depth.getY() + 58;
        // The arc has a radius of about 28 pixels around the cap's centre. One pixel left of 12
        // o'clock is still on the value's side when Depth is at half its sweep.
        const auto finArc = px(cx - 1, cy - 28);
        EXPECT_GT(finArc.getSaturation(), 0.35f) << "value arc at its end, scale " << echelle;
        EXPECT_GT(ecart(finArc, CLAIR.piste), 0.3f) << "value arc at its end, scale " << echelle;
        // (20, 20) is 28.3 pixels from the centre, on the same circle but at the lower right,
        // which a value of 50 % does not reach.
        EXPECT_LT(ecart(px(cx + 20, cy + 20), CLAIR.piste), 0.15f) << "track past the value";

        // The selected card (Flanger) is filled with the indigo gradient, the others are light.
        const float c = (1048.0f - 30.0f) * 0.25f;
        // Sampled near the card's lower right corner, 12 pixels from its right edge and 10 from
        // its bottom. The 16 and 56 are the position of the cards in the window.
        EXPECT_LT(px(16 + (c + 10) + c - 12, 56 + 50).getPerceivedBrightness(), 0.6f) << "selected card";
        EXPECT_GT(px(16 + c - 12, 56 + 50).getPerceivedBrightness(), 0.9f) << "other card";

        // The status line: light text on the decoration's dark band.
        const int clairs = pixelsClairs(image, zone({22, 670, 600, 18}), 0.5f);
        // Pixel counts grow with the area, hence the square of the scale: 200 pixels at 1, 800 at
        // 2.
        EXPECT_GT(clairs, 200 * echelle * echelle) << "status text";
        EXPECT_LT(pixelsClairs(image, zone({22, 692, 1036, 30}), 0.6f), 50 * echelle * echelle)
            << "nothing light under the status line";
        // The header's logo and subtitle.
        EXPECT_GT(pixelsClairs(image, zone({16, 12, 140, 36}), 0.5f), 150 * echelle * echelle) << "logo";
    }
}

TEST(Editeur, AnIdleTickRepaintsNothingAndAKnobRepaintsItselfOnly)
{
    Fenetre f;
    // JUCE ignores repaint requests on a component that is not visible, so without this the spy
    // would see nothing and the idle check would prove nothing.
    f.editeur->setVisible(true);
    f.editeur->rafraichir(); // settles what the first tick sees
    // A plain `new` because the component takes ownership: the reset to nullptr at the end deletes
    // the spy, which must not be used after it.
    auto* espion = new Espion;
    f.editeur->setCachedComponentImage(espion);
    espion->tout = 0; // installing it asked for one whole repaint
    for (int i = 0; i < 5; ++i) f.editeur->rafraichir();
    EXPECT_TRUE(espion->rien()) << "an idle tick repainted " << espion->zones.getBounds().toString();

    // A knob moved by automation repaints that knob and nothing else.
    f.poser("depth", 80);
    // No refresh is called after the change, so the request comes from the parameter change
    // itself. The spy was empty until here, so its zones, in editor coordinates, belong to this
    // knob's move.
    EXPECT_EQ(espion->tout, 0);
    EXPECT_FALSE(espion->zones.isEmpty());
    EXPECT_TRUE(f.enfant("depth").getBounds().contains(espion->zones.getBounds()))
        << espion->zones.getBounds().toString();
    f.editeur->setCachedComponentImage(nullptr);
}

TEST(Editeur, StatusLineShowsTheLink)
{
    // Declared before the window so that it exists when the processor looks for it, and is
    // destroyed after the window.
    FauxAnalyseur faux(kerbane::reseau::premierPort());
    Fenetre f;
    ASSERT_TRUE(essai::attendreQue([&] { return f.processeur.membre().connecte.load(); }, 10000));
    f.laisserTourner();
    // The link text brings its own separator, so the line can append it as it is and shows no
    // stray dot when it is empty.
    EXPECT_EQ(f.editeur->statut().lien, juce::String::fromUTF8(" · relié à Lumetre"));
    EXPECT_TRUE(
        f.editeur->statut().repos().endsWith(juce::String::fromUTF8("il ressort intact · relié à Lumetre")));
}

TEST(Editeur, KnobEndLabels)
{
    // Ends are words where a number would say little, and range limits elsewhere; the negative
    // ones use the true minus sign, hence the UTF-8 conversion.
    const struct
    {
        const char *id, *gauche, *droite;
    } cas[] = {{"mix", "DRY", "WET"},      {"rate", "LENT", "VITE"},     {"depth", "0", "100"},
               {"feedback", "−95", "+95"}, {"voix", "1", "4"},           {"detune", "0", "50"},
               {"delaiChorus", "3", "30"}, {"delaiDoubler", "10", "40"}, {"largeur", "MONO", "LARGE"},
               {"coupeHaut", "1k", "OFF"}, {"coupeBas", "20", "1k"},     {"sortie", "−12", "+12"}};
    Fenetre f;
    for (const auto& c : cas)
    {
        const auto [gauche, droite] = f.enfant(c.id).bouts();
        EXPECT_EQ(gauche, juce::String::fromUTF8(c.gauche)) << c.id;
        EXPECT_EQ(droite, juce::String::fromUTF8(c.droite)) << c.id;
    }
}
