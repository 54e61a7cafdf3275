// The Standalone application shows the window in a real X window: started as a user starts it,
// found on the screen, captured with the X server's own dump, then closed as a terminal's ^C does.
#include "editor/Palette.h"
#include "editor/TailleFenetre.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/Bureau.h"
#include "tests/commun/BureauPrive.h"
#include "tests/commun/Lanceur.h"
#include "tests/editor/Mains.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
using namespace essai;

// The editor's corner in the Standalone's window once painted, the pointer put off the window so
// that no tooltip hides what it is found by; the window is looked for again each time, as it may
// still be taking its size. The last screen goes to `ecran`.
std::optional<juce::Point<int>> origineAuRepos(const Personne& moi, juce::Image& ecran)
{
    moi.pointer({0, 0});
    std::optional<juce::Point<int>> origine;
    essai::attendreQue(
        [&]
        {
            const auto f = chercherFenetre("\"Ondeval\":");
            return f && (origine = origineEditeur(ecran = moi.ecran(), f->zone)).has_value();
        },
        60000);
    return origine;
}

// The Standalone started as a user starts it, with a home and a configuration folder of its own so
// that no saved setting is read and its settings file lands in a scratch folder; stopped as a
// terminal's ^C does.
struct Application
{
    Application()
    {
        maison = juce::File::createTempFile("ondeval-maison");
        maison.createDirectory();
        std::vector<std::string> environnement;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0)
                environnement.emplace_back(*e);
        environnement.push_back("HOME=" + maison.getFullPathName().toStdString());
        environnement.push_back("XDG_CONFIG_HOME=" +
                                maison.getChildFile(".config").getFullPathName().toStdString());
        std::vector<char*> envp;
        for (auto& e : environnement) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string programme = ONDEVAL_STANDALONE;
        char* argv[] = {programme.data(), nullptr};
        lance = posix_spawn(&pid, programme.c_str(), nullptr, nullptr, argv, envp.data()) == 0;
    }

    // The window once it has taken the editor's size, at least `largeur` wide.
    std::optional<FenetreX> attendreFenetre(int largeur = 1080)
    {
        std::optional<FenetreX> f;
        essai::attendreQue(
            [&]
            { return (f = chercherFenetre("\"Ondeval\":")).has_value() && f->zone.getWidth() >= largeur; },
            30000);
        return f;
    }

    // Its exit status, -1 when it had to be killed.
    int arreter()
    {
        if (!lance) return -1;
        lance = false;
        ::kill(pid, SIGINT);
        if (essai::attendreQue([&] { return ::waitpid(pid, &statut, WNOHANG) == pid; }, 20000)) return statut;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &statut, 0);
        return -1;
    }

    ~Application()
    {
        arreter();
        maison.deleteRecursively();
    }

    juce::File maison;
    pid_t pid = 0;
    bool lance = false;
    int statut = -1;
};
} // namespace

TEST(FenetreReelle, TheStandaloneShowsTheWindowAndClosesCleanly)
{
    const auto xwininfo = outil("xwininfo"), xwd = outil("xwd");
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty() || xwininfo.isEmpty() ||
        xwd.isEmpty())
        GTEST_SKIP() << "needs an X display (xvfb-run), xwininfo (x11-utils) and xwd (x11-apps)";

    Application application;
    ASSERT_TRUE(application.lance);
    // The window appears small, then takes the editor's size.
    auto fenetre = application.attendreFenetre();
    bool capturee = false;
    juce::Image image;
    if (fenetre)
    {
        // The window is mapped before its first paint lands, and may still settle its frame (a
        // resizable one takes a border): give it that paint, at the size it has when captured.
        const auto fichier = application.maison.getChildFile("fenetre.xwd");
        essai::attendreQue(
            [&]
            {
                if (auto f = chercherFenetre("\"Ondeval\":")) fenetre = f;
                essai::lancer(xwd, {"-silent", "-id", fenetre->id, "-out", fichier.getFullPathName()},
                              essai::Erreurs::aPart, 10000);
                image = lireXwd(fichier);
                if (image.getBounds().getWidth() != fenetre->zone.getWidth() ||
                    image.getBounds().getHeight() != fenetre->zone.getHeight())
                    return false;
                int clairs = 0;
                for (int y = 0; image.isValid() && y < image.getHeight(); y += 4)
                    for (int x = 0; x < image.getWidth(); x += 4)
                        if (image.getPixelAt(x, y).getPerceivedBrightness() > 0.9f) ++clairs;
                return capturee = clairs > 2000;
            },
            20000);
    }
    const int statut = application.arreter();

    ASSERT_TRUE(fenetre.has_value()) << "no window named Ondeval appeared";
    EXPECT_GE(fenetre->zone.getWidth(), 1080);
    EXPECT_GE(fenetre->zone.getHeight(), 732);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), fenetre->zone.getWidth());
    EXPECT_EQ(image.getHeight(), fenetre->zone.getHeight());
    // Not blank: the white cards and the dark decoration, and many colours between.
    EXPECT_TRUE(capturee) << "the window shows no cards";
    int sombres = 0;
    std::set<juce::uint32> teintes;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
        {
            const auto c = image.getPixelAt(x, y);
            if (c.getPerceivedBrightness() < 0.15f) ++sombres;
            teintes.insert(c.getARGB());
        }
    EXPECT_GT(sombres, 5000) << "the dark decoration";
    EXPECT_GT(teintes.size(), 2000u);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << "status " << statut;
}

// Driven by real X events: a tooltip drawn on hover, the Sync menu in the window's colours and a
// choice in it changing Rate's text, a knob reached with Tab and moved with the arrows, a typed
// value, a drag and the wheel.
TEST(FenetreReelle, APersonHoversChoosesAndTypes)
{
    Personne moi;
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty() || !moi.disponible())
        GTEST_SKIP() << "needs an X display (xvfb-run), xdotool, xwd and xwininfo";

    Application application;
    ASSERT_TRUE(application.lance);
    moi.dossier = application.maison;
    const auto fenetre = application.attendreFenetre();
    ASSERT_TRUE(fenetre.has_value()) << "no window named Ondeval appeared";
    std::optional<juce::Point<int>> origine;
    juce::Image avant;
    // The pointer off the window: a tooltip would hide what the editor is found by. An instrumented
    // build starts slowly.
    origine = origineAuRepos(moi, avant);
    ASSERT_TRUE(origine.has_value()) << "the window was never painted";
    moi.origine = *origine;
    moi.x({"windowfocus", "--sync", fenetre->id});

    // Chorus: the first row starts at x = 362, 160 pixels a knob, from y = 376; Depth is second.
    const juce::Rectangle<int> depth(522, 376, 160, 128), rate(362, 376, 160, 128);
    const juce::Rectangle<int> valeurRate(rate.getX() + 20, rate.getY() + 96, 120, 15);
    const juce::Rectangle<int> valeurDepth(depth.getX() + 20, depth.getY() + 96, 120, 15);

    // 1. The pointer rests on Depth's value: its help text is drawn beside it, in the card colours.
    moi.survoler(valeurDepth.getCentre());
    essai::pomper(1500);
    const auto infobulle = moi.ecran();
    const juce::Rectangle<int> autour(valeurDepth.getCentre().x - 380, valeurDepth.getCentre().y - 160, 760,
                                      320);
    EXPECT_GT(differents(avant, infobulle, autour, moi.origine), 3000) << "no tooltip drawn";
    EXPECT_GT(proches(infobulle, autour + moi.origine, CLAIR.texte, 12), 200) << "no tooltip text";

    // 2. The Sync pill opens its menu in the window's colours, not the framework's dark ones.
    // A menu window that a gesture opens. Without a window manager the X focus may lie elsewhere, and
    // an instrumented build is slow: as a person would, the focus is given back and the gesture made
    // again once if nothing opened.
    const auto menuApres = [&](const std::function<void()>& geste)
    {
        const auto presentes = fenetresPresentes();
        std::vector<juce::Rectangle<int>> menus;
        for (int fois = 0; fois < 2 && menus.empty(); ++fois)
        {
            moi.x({"windowfocus", "--sync", fenetre->id});
            geste();
            essai::attendreQue([&] { return !(menus = fenetresEnPlus(presentes)).empty(); }, 8000);
        }
        return menus;
    };
    const auto menus = menuApres([&] { moi.cliquer({rate.getX() + 80, rate.getY() + 136}); });
    ASSERT_FALSE(menus.empty()) << "no menu window";
    essai::pomper(300);
    const auto avecMenu = moi.ecran();
    const auto menu = menus.back();
    EXPECT_GT(proches(avecMenu, menu.reduced(6), CLAIR.carte, 3), menu.getWidth() * menu.getHeight() / 2)
        << "the menu's background";
    EXPECT_EQ(proches(avecMenu, menu.reduced(6), juce::Colour(0xFF323E44), 3), 0)
        << "the framework's dark menu";

    // Its text lines, top to bottom: "Off", then the eleven notes; "au tempo : 1/4D" is the eighth.
    const auto lignes = lignesDeTexte(avecMenu, menu);
    ASSERT_EQ(lignes.size(), 12u) << "menu lines";
    const auto avantChoix = moi.ecran();
    moi.pointer({menu.getCentreX(), lignes[7].getStart() + lignes[7].getLength() / 2});
    essai::pomper(200);
    moi.x({"click", "1"});
    essai::pomper(600);
    const auto apresChoix = moi.ecran();
    EXPECT_GT(differents(avantChoix, apresChoix, valeurRate, moi.origine), 20)
        << "Rate's text did not change";
    EXPECT_GT(proches(avantChoix, valeurRate + moi.origine, CLAIR.valeur, 40), 10) << "Rate in indigo before";
    EXPECT_EQ(proches(apresChoix, valeurRate + moi.origine, CLAIR.valeur, 40), 0) << "Rate still indigo";
    EXPECT_GT(proches(apresChoix, valeurRate + moi.origine, CLAIR.texteSecondaire, 40), 10)
        << "Rate not greyed";

    // 3. A click on Mix, Tab twice to Depth (past Rate), five times Up: its value moves, and a ring
    // shows where the focus is.
    // Without a window manager the X focus went with the menu's window: give it back, as a
    // manager's click-to-focus would.
    moi.x({"windowfocus", "--sync", fenetre->id});
    moi.cliquer({40 + 113, 392 + 104});
    moi.touches({"Tab", "Tab", "Up", "Up", "Up", "Up", "Up"});
    essai::pomper(400);
    const auto auClavier = moi.ecran();
    EXPECT_GT(differents(apresChoix, auClavier, valeurDepth, moi.origine), 20)
        << "Depth's text did not change";
    EXPECT_GT(proches(auClavier,
                      juce::Rectangle<int>(depth.getX() + 1, depth.getCentreY() - 20, 1, 40) + moi.origine,
                      CLAIR.accent, 30),
              30)
        << "no focus ring on Depth";

    // 4. The right button on Depth, "Saisir une valeur…" (the menu's second line), then a value
    // typed as the window shows them and Return: Depth's text changes, and no field is left.
    const auto avantMenu = moi.ecran();
    const auto menus2 = menuApres(
        [&]
        {
            moi.survoler(depth.getCentre().translated(0, -6));
            moi.x({"click", "3"});
        });
    ASSERT_FALSE(menus2.empty()) << "no menu on the right button";
    essai::pomper(300);
    const auto menuBouton = menus2.back();
    const auto lignesBouton = lignesDeTexte(moi.ecran(), menuBouton);
    ASSERT_EQ(lignesBouton.size(), 2u) << "the knob's menu lines";
    moi.pointer({menuBouton.getCentreX(), lignesBouton[1].getStart() + lignesBouton[1].getLength() / 2});
    essai::pomper(200);
    moi.x({"click", "1"});
    essai::pomper(400);
    moi.x({"windowfocus", "--sync", fenetre->id});
    moi.taper("20 %");
    moi.touches({"Return"});
    essai::pomper(400);
    const auto saisie = moi.ecran();
    EXPECT_GT(differents(avantMenu, saisie, valeurDepth, moi.origine), 20) << "the typed value did not apply";
    EXPECT_EQ(proches(saisie, valeurDepth.expanded(0, 4) + moi.origine, CLAIR.accent, 10), 0)
        << "the field's outline is still there";

    // 5. Width (first of the second row, at its maximum) dragged 40 pixels down moves, and back up
    // to where the button went down it is where it started; Output (fourth) answers three notches of
    // the wheel up, and three down bring it back. Each screen is awaited: an instrumented build
    // repaints late.
    const juce::Rectangle<int> largeur(362, 530, 160, 128), sortie(842, 530, 160, 128);
    const auto valeurDe = [](juce::Rectangle<int> b)
    { return juce::Rectangle<int>(b.getX() + 20, b.getY() + 96, 120, 15); };
    const auto ecartA = [&](const juce::Image& reference, juce::Rectangle<int> b, bool change)
    {
        int n = 0;
        essai::attendreQue(
            [&]
            {
                n = differents(reference, moi.ecran(), valeurDe(b), moi.origine);
                return change ? n > 20 : n == 0;
            },
            10000);
        return n;
    };
    const auto depart = moi.ecran();
    const auto prise = largeur.getCentre().translated(0, -6);
    moi.survoler(prise);
    moi.x({"mousedown", "1"});
    for (int dy = 5; dy <= 40; dy += 5) moi.survoler(prise.translated(0, dy));
    EXPECT_GT(ecartA(depart, largeur, true), 20) << "the drag did not move Width";
    for (int dy = 35; dy >= 0; dy -= 5) moi.survoler(prise.translated(0, dy));
    moi.x({"mouseup", "1"});
    EXPECT_EQ(ecartA(depart, largeur, false), 0) << "Width did not come back";

    moi.survoler(sortie.getCentre().translated(0, -6));
    moi.x({"click", "--repeat", "3", "--delay", "80", "4"});
    EXPECT_GT(ecartA(depart, sortie, true), 20) << "the wheel did not move Output";
    moi.x({"click", "--repeat", "3", "--delay", "80", "5"});
    EXPECT_EQ(ecartA(depart, sortie, false), 0) << "Output did not come back";

    const int statut = application.arreter();
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << "status " << statut;
}

namespace
{
// The rows of `zone` (screen coordinates) holding text pixels, a gap of a few rows joining the
// parts of one line, each with its text's horizontal extent.
std::vector<juce::Rectangle<int>> lignesEncre(const juce::Image& ecran, juce::Rectangle<int> zone,
                                              const std::function<bool(juce::Colour)>& encre)
{
    std::vector<juce::Rectangle<int>> lignes;
    for (int y = zone.getY(); y < zone.getBottom(); ++y)
    {
        juce::Rectangle<int> rangee;
        for (int x = zone.getX(); x < zone.getRight(); ++x)
            if (encre(ecran.getPixelAt(x, y)))
                rangee = rangee.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : rangee.getUnion({x, y, 1, 1});
        if (rangee.isEmpty()) continue;
        if (!lignes.empty() && y - lignes.back().getBottom() < 4)
            lignes.back() = lignes.back().getUnion(rangee);
        else
            lignes.push_back(rangee);
    }
    return lignes;
}

float largeur(const juce::Font& font, const char* texte)
{
    juce::GlyphArrangement glyphes;
    glyphes.addLineOfText(font, juce::String::fromUTF8(texte), 0.0f, 0.0f);
    return glyphes.getBoundingBox(0, -1, false).getWidth();
}

// The width of each item's text as the framework's look-and-feel draws a menu item of it, in an
// item of the size it asks for, measured the same way as on the screen.
std::vector<int> largeursMenu(const std::vector<const char*>& items)
{
    juce::LookAndFeel_V4 apparence;
    std::vector<int> largeurs;
    for (const char* item : items)
    {
        const auto texte = juce::String::fromUTF8(item);
        int l = 0, h = 0;
        apparence.getIdealPopupMenuItemSize(texte, false, 0, l, h);
        juce::Image image(juce::Image::RGB, l, h, true);
        juce::Graphics g(image);
        g.fillAll(apparence.findColour(juce::PopupMenu::backgroundColourId));
        apparence.drawPopupMenuItem(g, image.getBounds(), false, true, false, false, false, texte, {},
                                    nullptr, nullptr);
        const auto lignes = lignesEncre(image, image.getBounds(),
                                        [](juce::Colour c) { return c.getPerceivedBrightness() > 0.75f; });
        largeurs.push_back(lignes.size() == 1 ? lignes[0].getWidth() : -1);
    }
    return largeurs;
}

// How many pixels inside a button of the framework's, drawn here with that text, differ from the
// screen's at `coin`.
int ecartBouton(const juce::Image& ecran, juce::Rectangle<int> zone, const char* texte)
{
    juce::TextButton bouton(juce::String::fromUTF8(texte));
    bouton.setSize(zone.getWidth(), zone.getHeight());
    const auto image = bouton.createComponentSnapshot(bouton.getLocalBounds(), true, 1.0f);
    int n = 0;
    for (int y = 4; y < zone.getHeight() - 4; ++y)
        for (int x = 4; x < zone.getWidth() - 4; ++x)
            n += image.getPixelAt(x, y).getARGB() !=
                 ecran.getPixelAt(zone.getX() + x, zone.getY() + y).getARGB();
    return n;
}

// A line of text as drawn reads as the French, not the framework's English: its width is the
// French text's in that font, and the two differ enough to tell.
void lireComme(int mesure, const juce::Font& font, const char* francais, const char* anglais)
{
    const float fr = largeur(font, francais), en = largeur(font, anglais);
    ASSERT_GT(std::abs(fr - en), 8.0f) << francais << " and " << anglais << " are as wide";
    EXPECT_NEAR(static_cast<float>(mesure), fr, 4.0f)
        << "reads " << (std::abs(static_cast<float>(mesure) - en) < 4.0f ? anglais : "neither") << ", not "
        << juce::String::fromUTF8(francais);
}
} // namespace

// The Standalone's own texts are French: the notice over the window and its button, the Options
// menu, and the audio settings dialog it opens. Read off the screen as a person reads them.
TEST(FenetreReelle, TheStandalonesOwnTextsAreFrench)
{
    Personne moi;
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty() || !moi.disponible())
        GTEST_SKIP() << "needs an X display (xvfb-run), xdotool, xwd and xwininfo";

    const essai::RetourPointeur retour;
    Application application;
    ASSERT_TRUE(application.lance);
    moi.dossier = application.maison;
    const auto fenetre = application.attendreFenetre();
    ASSERT_TRUE(fenetre.has_value()) << "no window named Ondeval appeared";
    std::optional<juce::Point<int>> origine;
    juce::Image ecran;
    origine = origineAuRepos(moi, ecran);
    ASSERT_TRUE(origine.has_value()) << "the window was never painted";
    essai::pomper(500); // the texts are put in French once the window is up
    ecran = moi.ecran();

    // The notice, 30 pixels over the window: its text (dark on yellow) and its button (light on dark).
    const juce::Rectangle<int> avis(origine->x, origine->y - 30, 1080, 30);
    const auto sombre = [](juce::Colour c) { return c.getPerceivedBrightness() < 0.35f; };
    const auto clair = [](juce::Colour c) { return c.getPerceivedBrightness() > 0.75f; };
    const auto texteAvis = lignesEncre(ecran, avis.withTrimmedRight(80).reduced(5), sombre);
    ASSERT_EQ(texteAvis.size(), 1u) << "the notice's line";
    lireComme(texteAvis[0].getWidth(), juce::Font(15.0f), "L'entrée audio est coupée pour éviter un larsen",
              "Audio input is muted to avoid feedback loop");
    const juce::Rectangle<int> bouton(avis.getRight() - 75, avis.getY() + 5, 70, 20);
    const int ecartFrancais = ecartBouton(ecran, bouton, "Réglages…"),
              ecartAnglais = ecartBouton(ecran, bouton, "Settings...");
    EXPECT_LT(ecartFrancais * 4, ecartAnglais)
        << "the notice's button: " << ecartFrancais << " pixels off the French, " << ecartAnglais
        << " off the English";

    // The Options button in the title bar opens the menu: four lines of light text on dark.
    const auto menus = [&]
    {
        const auto presentes = fenetresPresentes();
        std::vector<juce::Rectangle<int>> m;
        // A loaded machine (the sanitizer trees) may drop a click that lands while the window is
        // still settling; a person clicks again, and so does this, only while no menu is up.
        for (int tentative = 0; tentative < 3 && m.empty(); ++tentative)
        {
            moi.x({"windowfocus", "--sync", fenetre->id});
            moi.pointer({fenetre->zone.getX() + 30, (fenetre->zone.getY() + avis.getY()) / 2});
            essai::pomper(200);
            if (!(m = fenetresEnPlus(presentes)).empty()) break;
            moi.x({"click", "1"});
            essai::attendreQue([&] { return !(m = fenetresEnPlus(presentes)).empty(); }, 5000);
        }
        return std::make_pair(m, presentes);
    }();
    ASSERT_FALSE(menus.first.empty()) << "no Options menu";
    essai::pomper(300);
    const auto menu = menus.first.back();
    const auto lignes = lignesEncre(moi.ecran(), menu.reduced(2), clair);
    ASSERT_EQ(lignes.size(), 4u) << "the Options menu's lines";
    const auto francais = largeursMenu({"Réglages audio et MIDI…", "Enregistrer l'état actuel…",
                                        "Ouvrir un état enregistré…", "Revenir à l'état par défaut"});
    const auto anglais = largeursMenu({"Audio/MIDI Settings...", "Save current state...",
                                       "Load a saved state...", "Reset to default state"});
    ASSERT_EQ(francais.size(), 4u);
    ASSERT_EQ(anglais.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        ASSERT_GT(std::abs(francais[i] - anglais[i]), 6) << "line " << i << ": as wide in both";
        EXPECT_NEAR(lignes[i].getWidth(), francais[i], 2)
            << "line " << i << (std::abs(lignes[i].getWidth() - anglais[i]) <= 2 ? ": the English" : "");
    }

    // Its first line opens the audio settings dialog, titled in French.
    const auto avantDialogue = fenetresPresentes();
    moi.pointer(lignes[0].getCentre());
    essai::pomper(300);
    moi.x({"click", "1"});
    juce::StringArray titres;
    essai::attendreQue(
        [&]
        {
            titres.clear();
            for (const auto& id : fenetresPresentes())
                if (!avantDialogue.contains(id))
                    titres.add(
                        essai::lancer(outil("xdotool"), {"getwindowname", id}, essai::Erreurs::aPart, 10000)
                            .sortie.trim());
            return titres.contains(juce::String::fromUTF8("Réglages audio et MIDI"));
        },
        8000);
    EXPECT_TRUE(titres.contains(juce::String::fromUTF8("Réglages audio et MIDI")))
        << "new windows: " << titres.joinIntoString(" | ");

    // Escape closes it, as a person would before quitting: the framework's dialog, left open,
    // outlives the audio devices it shows when the application quits.
    moi.x({"key", "Escape"});
    EXPECT_TRUE(essai::attendreQue(
        [&]
        {
            for (const auto& id : fenetresPresentes())
                if (!avantDialogue.contains(id) &&
                    essai::lancer(outil("xdotool"), {"getwindowname", id}, essai::Erreurs::aPart, 10000)
                            .sortie.trim() == juce::String::fromUTF8("Réglages audio et MIDI"))
                    return false;
            return true;
        },
        8000))
        << "the dialog stayed open";

    const int statut = application.arreter();
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << "status " << statut;
}

// On a laptop's screen the Standalone's window opens wholly on it, the window manager's frame and
// the title bar included, with the editor at one of its sizes, below 100 %.
TEST(FenetrePortable, OnA1366By768ScreenTheStandalonesWindowLiesWhollyOnIt)
{
    if (const auto pourquoi = BureauPrive::manquants(); pourquoi.isNotEmpty()) GTEST_SKIP() << pourquoi;
    const auto journaux = juce::File::createTempFile("ondeval-portable");
    journaux.createDirectory();
    BureauPrive bureau("1366x768x24", journaux);
    juce::String erreur;
    ASSERT_TRUE(bureau.ouvrir(erreur)) << erreur;

    Application application;
    ASSERT_TRUE(application.lance);
    Personne moi;
    moi.dossier = application.maison;
    ASSERT_TRUE(application.attendreFenetre(810).has_value()) << "no window named Ondeval of a window's size";
    // Once the window manager has placed it and the editor has painted, the pointer off it.
    moi.pointer({0, 0});
    std::optional<FenetreX> fenetre;
    std::optional<juce::Rectangle<int>> tout;
    std::optional<EditeurVu> editeur;
    essai::attendreQue(
        [&]
        {
            fenetre = chercherFenetre("\"Ondeval\":");
            return fenetre && (tout = cadre(fenetre->id)) &&
                   (editeur = editeurAEchelle(moi.ecran(), fenetre->zone)).has_value();
        },
        30000);
    const int statut = application.arreter();
    bureau.fermer();
    journaux.deleteRecursively();

    ASSERT_TRUE(fenetre && tout) << "no window";
    EXPECT_TRUE(juce::Rectangle<int>(0, 0, 1366, 768).contains(*tout)) << tout->toString();
    EXPECT_TRUE(tout->contains(fenetre->zone)) << fenetre->zone.toString();
    ASSERT_TRUE(editeur.has_value()) << "no editor of the right ratio in the window";
    EXPECT_GE(editeur->echelle, tailleFenetre::MINIMUM - 0.002);
    EXPECT_LE(editeur->echelle, 1.0 + 0.002);
    const auto taille = tailleFenetre::taille(editeur->echelle);
    EXPECT_TRUE(fenetre->zone.contains(
        juce::Rectangle<int>(editeur->origine.x, editeur->origine.y, taille.x, taille.y)))
        << "the editor " << taille.x << " x " << taille.y << " at " << editeur->origine.toString() << " in "
        << fenetre->zone.toString();
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << "status " << statut;
}
