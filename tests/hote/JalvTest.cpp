// The plug-in's window embedded in a host's own window (jalv.gtk3 under a window manager), driven
// by real X events: the keyboard follows the clicks, and the typed-value field owns every key while
// it is open. What the knobs hold is read twice: on the screen, and as the plug-in publishes it to
// the analyser (a fake one of our own).
#include "editor/Palette.h"
#include "editor/TailleFenetre.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/FauxAnalyseur.h"
#include "tests/commun/Lanceur.h"
#include "tests/hote/SessionJalv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using essai::differents;
using essai::proches;

// Where the Chorus's controls lie in the editor: Mix, then the first row from x = 362, 160 pixels
// a knob, from y = 376.
const juce::Point<int> MIX{40 + 113, 392 + 104};
const juce::Rectangle<int> VALEUR_MIX{40 + 53, 392 + 168, 120, 22};
const juce::Rectangle<int> RATE(362, 376, 160, 128), DEPTH(522, 376, 160, 128);

juce::Rectangle<int> valeurDe(juce::Rectangle<int> bouton)
{
    return {bouton.getX() + 20, bouton.getY() + 96, 120, 15};
}

// The typed-value field's box over a small knob's value (110 × 20), and its outline's rows.
juce::Rectangle<int> champDe(juce::Rectangle<int> bouton)
{
    return juce::Rectangle<int>(110, 20).withCentre({bouton.getCentreX(), bouton.getY() + 104});
}

// Opens a menu with a click of `bouton` at a point of the screen and chooses its `rang`th line;
// false when no menu opened or it has not `lignes` lines (0: any number).
bool choisirDansMenu(essai::Personne& moi, juce::Point<int> ou, const char* bouton, size_t rang, size_t lignes = 0)
{
    const auto presentes = essai::fenetresPresentes();
    moi.pointer(ou);
    moi.x({"click", bouton});
    std::vector<juce::Rectangle<int>> menus;
    if (!essai::attendreQue([&] { return !(menus = essai::fenetresEnPlus(presentes)).empty(); }, 10000))
        return false;
    essai::pomper(300);
    const auto trouvees = essai::lignesDeTexte(moi.ecran(), menus.back());
    if (trouvees.size() <= rang || (lignes != 0 && trouvees.size() != lignes)) return false;
    moi.pointer({menus.back().getCentreX(), trouvees[rang].getStart() + trouvees[rang].getLength() / 2});
    essai::pomper(200);
    moi.x({"click", "1"});
    return true;
}

class Jalv : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (const auto pourquoi = SessionJalv::manquants(); pourquoi.isNotEmpty())
        {
            sautee = true;
            raison = pourquoi;
            return;
        }
        analyseur = std::make_unique<FauxAnalyseur>(juce::SystemStats::getEnvironmentVariable(
                                                        "KERBANE_PORT_ESSAI", {})
                                                        .getIntValue());
        session = std::make_unique<SessionJalv>();
        juce::String erreur;
        if (!session->ouvrir(erreur)) raison = "the session did not open: " + erreur;
    }
    static void TearDownTestSuite()
    {
        session.reset();
        analyseur.reset();
    }

    void SetUp() override
    {
        if (sautee) GTEST_SKIP() << raison;
        ASSERT_TRUE(raison.isEmpty()) << raison;
        ASSERT_TRUE(essai::attendreQue([] { return !std::isnan(brut("mix")); }, 20000))
            << "the plug-in never reached the analyser";
    }

    // A parameter's plain value as the plug-in last published it; NaN before any list came.
    static double brut(const char* id)
    {
        for (const char* type : {"parametres", "bonjour"})
        {
            const auto messages = analyseur->recus(type);
            if (messages.empty()) continue;
            if (const auto* liste = messages.back().message["parametres"].getArray())
                for (const auto& p : *liste)
                    if (p["id"].toString() == id) return static_cast<double>(p["brut"]);
        }
        return std::nan("");
    }
    // The value once it has settled at `attendu`, or what it was when the wait ended.
    static double attendre(const char* id, double attendu)
    {
        essai::attendreQue([&] { return std::abs(brut(id) - attendu) < 1e-3; }, 5000);
        return brut(id);
    }
    // The value once it has stopped moving for a while.
    static double stable(const char* id)
    {
        double avant = brut(id);
        for (int i = 0; i < 20; ++i)
        {
            essai::pomper(300);
            if (const double v = brut(id); v == avant) return v;
            else
                avant = v;
        }
        return avant;
    }

    // The screen with the pointer off the window, so that no tooltip lies over what is compared.
    static juce::Image auRepos()
    {
        session->moi.pointer({0, 0});
        essai::pomper(300);
        return session->moi.ecran();
    }
    // Waits until `zone` differs from `reference` (or no longer does); how many pixels differ then.
    static int ecart(const juce::Image& reference, juce::Rectangle<int> zone, bool change)
    {
        int n = 0;
        essai::attendreQue(
            [&]
            {
                n = differents(reference, auRepos(), zone, session->moi.origine);
                return change ? n > 20 : n == 0;
            },
            20000);
        return n;
    }

    // Opens the knob's menu with the right button and chooses "Saisir une valeur…", its second line.
    static bool ouvrirSaisie(juce::Rectangle<int> bouton)
    {
        auto& moi = session->moi;
        if (!choisirDansMenu(moi, moi.origine + bouton.getCentre().translated(0, -12), "3", 1, 2)) return false;
        essai::pomper(500);
        return true;
    }

    static inline std::unique_ptr<FauxAnalyseur> analyseur;
    static inline std::unique_ptr<SessionJalv> session;
    static inline juce::String raison;
    static inline bool sautee = false;
};

TEST_F(Jalv, AClickMovesTheKeyboardToTheKnobClicked)
{
    auto& moi = session->moi;
    const double mix = stable("mix"), depth = stable("depth");
    moi.cliquer(MIX);
    moi.touches({"Up"});
    ASSERT_NE(stable("mix"), mix) << "the first click did not give Mix the keyboard";
    const double mixAvant = brut("mix");

    const auto avant = auRepos();
    moi.cliquer(DEPTH.getCentre().translated(0, -12));
    moi.touches({"Up", "Up", "Up", "Up", "Up"});
    EXPECT_GT(stable("depth"), depth) << "Depth did not take the keys";
    EXPECT_EQ(stable("mix"), mixAvant) << "the keys still went to Mix";
    EXPECT_GT(ecart(avant, valeurDe(DEPTH), true), 20) << "Depth's text did not change";
    EXPECT_EQ(differents(avant, auRepos(), VALEUR_MIX, moi.origine), 0) << "Mix's text changed";
}

TEST_F(Jalv, ATypedValueReachesTheFieldAndClosesIt)
{
    auto& moi = session->moi;
    moi.cliquer(MIX);
    stable("mix");
    const auto avant = auRepos();
    ASSERT_TRUE(ouvrirSaisie(RATE)) << "no knob menu with two lines";
    const auto bord = champDe(RATE);
    ASSERT_GT(ecart(avant, bord.withHeight(1), true), 20) << "no field drawn over Rate";

    moi.taper("1,5 Hz");
    moi.touches({"Return"});
    EXPECT_NEAR(attendre("rate", 1.5), 1.5, 1e-3) << "the typed value did not apply";
    // The field's top and bottom rows are the knob's again.
    for (const auto ligne : {bord.withHeight(1), bord.withY(bord.getBottom() - 1).withHeight(1)})
        EXPECT_EQ(ecart(avant, ligne, false), 0) << "the field is still there";
}

TEST_F(Jalv, KeysForAnOpenFieldNeverReachAKnob)
{
    auto& moi = session->moi;
    moi.cliquer(MIX);
    moi.touches({"Up", "Up", "Up"});
    const double mix = stable("mix"), depth = stable("depth");
    ASSERT_NE(mix, 50.0) << "Mix must be away from its default for a reset to show";
    const auto avant = auRepos();
    ASSERT_TRUE(ouvrirSaisie(DEPTH)) << "no knob menu with two lines";
    ASSERT_GT(ecart(avant, champDe(DEPTH).withHeight(1), true), 20) << "no field drawn over Depth";

    moi.touches({"BackSpace", "BackSpace", "Escape"});
    EXPECT_EQ(stable("mix"), mix) << "a key typed for the field reached Mix";
    EXPECT_EQ(stable("depth"), depth) << "Escape applied the field";
    EXPECT_EQ(ecart(avant, champDe(DEPTH).withHeight(1), false), 0) << "Escape left the field open";
}
} // namespace

namespace
{
// Whether the host's window has the desktop of its session to itself: why a session test is
// skipped, or fails, else empty.
juce::String ouvrirSeul(SessionJalv& session)
{
    if (const auto pourquoi = SessionJalv::manquants(); pourquoi.isNotEmpty()) return "skip: " + pourquoi;
    juce::String erreur;
    if (!session.ouvrir(erreur, false)) return "the session did not open: " + erreur;
    return {};
}
} // namespace

// On a laptop's screen the host's window opens wholly on it, frame and title bar included.
TEST(JalvBureau, OnA1366By768ScreenTheHostsWindowLiesWhollyOnIt)
{
    SessionJalv session("1366x768x24");
    const auto raison = ouvrirSeul(session);
    if (raison.startsWith("skip: ")) GTEST_SKIP() << raison;
    ASSERT_TRUE(raison.isEmpty()) << raison;
    std::optional<essai::FenetreX> hote;
    // Once the window manager has framed and placed it.
    essai::attendreQue(
        [&]
        {
            hote = essai::chercherFenetre("\"Ondeval\":");
            return hote && hote->zone.getY() > 0;
        },
        20000);
    ASSERT_TRUE(hote.has_value());
    EXPECT_TRUE(juce::Rectangle<int>(0, 1, 1366, 767).contains(hote->zone)) << hote->zone.toString();
    EXPECT_LT(hote->zone.getWidth(), 1080) << "the editor below 100 %";
    // The editor whole in the host's window, at one of its sizes.
    std::optional<essai::EditeurVu> editeur;
    essai::attendreQue([&] { return (editeur = essai::editeurAEchelle(session.moi.ecran(), hote->zone)).has_value(); },
                       20000);
    ASSERT_TRUE(editeur.has_value()) << "no editor of the right ratio in the host's window";
    EXPECT_GE(editeur->echelle, tailleFenetre::MINIMUM - 0.002);
    const auto t = tailleFenetre::taille(editeur->echelle);
    EXPECT_TRUE(hote->zone.contains(juce::Rectangle<int>(editeur->origine.x, editeur->origine.y, t.x, t.y)))
        << "the editor " << t.x << " x " << t.y << " at " << editeur->origine.toString();
}

namespace
{
// The header's size pill, in the editor's 1× coordinates: left of the Auto button.
const juce::Point<int> TAILLE{846, 30};

// The plug-in's own window: the innermost of the host's, on the screen.
juce::Rectangle<int> fenetreGreffon(const essai::FenetreX& hote)
{
    const auto arbre = essai::lancer(essai::outil("xwininfo"), {"-tree", "-id", hote.id}, essai::Erreurs::aPart, 10000);
    juce::Rectangle<int> interieure;
    int profondeur = -1;
    for (const auto& l : juce::StringArray::fromLines(arbre.sortie))
        if (const int retrait = l.indexOf("0x"); retrait > profondeur && l.trim().startsWith("0x"))
        {
            profondeur = retrait;
            interieure = essai::geometrie(l);
        }
    return interieure;
}

// Opens the size menu from the pill of the window at `greffon` (drawn at `echelle`) and chooses
// its `rang`th line, when it shows `lignes` lines.
bool choisirTaille(essai::Personne& moi, juce::Rectangle<int> greffon, double echelle, size_t rang, size_t lignes)
{
    return choisirDansMenu(moi, greffon.getPosition() + (TAILLE.toDouble() * echelle).roundToInt(), "1", rang,
                           lignes);
}
} // namespace

// A host's window grows with a larger size but does not shrink with a smaller one: the size chosen
// still holds, the window centred in the host's area, and it stays so.
TEST(JalvBureau, ASmallerSizeChosenInTheMenuHoldsInTheHostsLargerWindow)
{
    SessionJalv session("2560x1600x24");
    const auto raison = ouvrirSeul(session);
    if (raison.startsWith("skip: ")) GTEST_SKIP() << raison;
    ASSERT_TRUE(raison.isEmpty()) << raison;
    auto& moi = session.moi;
    const auto hote = [] { return essai::chercherFenetre("\"Ondeval\":"); };
    juce::Rectangle<int> greffon;
    const auto attendreTaille = [&](int largeur, int hauteur, int delaiMs = 10000)
    {
        essai::attendreQue(
            [&]
            {
                const auto h = hote();
                greffon = h ? fenetreGreffon(*h) : juce::Rectangle<int>();
                return greffon.getWidth() == largeur && greffon.getHeight() == hauteur;
            },
            delaiMs);
        return greffon;
    };
    // A menu on a loaded machine may miss a click (a menu ignores one in its first moments): a
    // person closes it and chooses again, and so does this.
    const auto choisir = [&](double echelle, size_t rang, int largeur, int hauteur)
    {
        const auto depart = greffon;
        for (int tentative = 0; tentative < 3; ++tentative)
        {
            if (tentative > 0) moi.touches({"Escape"});
            if (choisirTaille(moi, depart, echelle, rang, 10) &&
                attendreTaille(largeur, hauteur, 5000).getWidth() == largeur)
                return true;
        }
        return false;
    };
    ASSERT_EQ(attendreTaille(1080, 732).getWidth(), 1080) << greffon.toString();

    ASSERT_TRUE(choisir(1.0, 3, 1620, 1098)) << "150 % not reached: " << greffon.toString();
    EXPECT_TRUE(choisir(1.5, 0, 810, 549)) << "75 % not reached: " << greffon.toString();
    essai::pomper(1000);
    const auto h = hote();
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(fenetreGreffon(*h).getWidth(), 810) << "the host's size was taken back";
    EXPECT_TRUE(h->zone.contains(greffon)) << h->zone.toString() << " " << greffon.toString();
}
