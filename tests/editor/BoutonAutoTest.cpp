// The header's Auto button: its label and progress through a whole Auto run, what a click does in
// each state, and when it asks to be repainted.
#include "editor/BoutonAuto.h"
#include "editor/Palette.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/Processeur.h"
#include "tests/editor/Fenetre.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

using essai::Espion;
using essai::Fenetre;
using essai::souris;
using Auto = kerbane::autoreglage::Auto;

namespace
{
constexpr int DELAI_MS = 20000;
constexpr int SECONDE = 48000;

juce::String utf8(const char* texte)
{
    return juce::String::fromUTF8(texte);
}

const juce::String AUTO("AUTO");
const juce::String LANCE = utf8("LANCE LA LECTURE…");
const juce::String CALCUL = utf8("CALCUL…");
const juce::String ANNULER("ANNULER L'AUTO");

juce::String ecoute(long long secondes)
{
    return utf8("ÉCOUTE… ") + juce::String(secondes) + " s";
}

// Lets a held computation go whatever happens, so that the controller's destructor, which joins
// it, never waits.
struct Liberation
{
    std::shared_ptr<juce::WaitableEvent> evenement = std::make_shared<juce::WaitableEvent>();
    ~Liberation() { evenement->signal(); }
};

class AutoBouton : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(bouton.getBounds().getWidth(), 196);
        ASSERT_EQ(bouton.getBounds().getHeight(), 32);
        bouton.surChangement = [this] { ++rappels; };
    }

    // A press and a release at points of the button (the release inside unless told).
    void cliquer(juce::Point<float> relache = {98, 16}, juce::Point<float> appui = {98, 16})
    {
        bouton.mouseUp(souris(bouton, relache, 1, appui));
    }
    const juce::String& libelle()
    {
        bouton.majEtat();
        return bouton.libelleAffiche();
    }
    int etat() const { return a.etat.load(); }
    std::vector<float> parametres()
    {
        std::vector<float> v;
        for (const auto* id : IDS_PARAMETRES) v.push_back(essai::brut(f.processeur.arbre(), id));
        return v;
    }

    Fenetre f;
    ModulationEditor::BoutonAuto& bouton = f.enfant<ModulationEditor::BoutonAuto>("auto");
    Auto& a = f.processeur.autoReglage();
    int rappels = 0;
};
} // namespace

TEST_F(AutoBouton, LabelsAndProgressThroughAWholeRun)
{
    // Settings the run will change, to see them come back.
    for (const auto& [id, v] : {std::pair<const char*, float>{"mode", 2},
                                {"rate", 3.37f},
                                {"mix", 77},
                                {"coupeHaut", 4321},
                                {"voix", 4}})
        f.poser(id, v);
    const auto avant = parametres();
    // The real computation, held until the test has seen its state.
    Liberation liberation;
    a.fonctionCalcul = [calcul = a.fonctionCalcul, libre = liberation.evenement](
                           const juce::AudioBuffer<float>& b, double echantillonnage)
    {
        libre->wait(DELAI_MS);
        return calcul(b, echantillonnage);
    };

    EXPECT_EQ(libelle(), AUTO);
    cliquer();
    ASSERT_EQ(etat(), Auto::ecoute);
    EXPECT_EQ(rappels, 1);
    EXPECT_EQ(bouton.libelleAffiche(), LANCE) << "the click did not refresh the label";
    f.jouer(4096, 0.0f);
    EXPECT_EQ(libelle(), LANCE) << "silence counted as heard";
    EXPECT_EQ(bouton.progressionAffichee(), 0.0f);

    // Six seconds to capture: the label counts the seconds still missing, rounded up, and the
    // bar the share captured. A silent stretch freezes both.
    const int longueur = a.longueurCapture();
    ASSERT_EQ(longueur, 6 * SECONDE);
    std::set<long long> comptes;
    bool fige = false;
    for (int n = 0; n < 1000 && a.ecrits.load() < longueur; ++n)
    {
        f.jouer(512);
        const int w = a.ecrits.load();
        bouton.majEtat();
        ASSERT_NEAR(bouton.progressionAffichee(), static_cast<double>(w) / longueur, 1e-6) << w;
        if (w == longueur) break;
        const long long restant = (6LL * (longueur - w) + longueur - 1) / longueur;
        ASSERT_EQ(bouton.libelleAffiche(), ecoute(restant)) << w;
        comptes.insert(restant);
        if (restant == 3 && !fige)
        {
            fige = true;
            f.jouer(4096, 0.0f);
            EXPECT_EQ(a.ecrits.load(), w);
            EXPECT_EQ(libelle(), ecoute(3));
            EXPECT_NEAR(bouton.progressionAffichee(), static_cast<double>(w) / longueur, 1e-6);
        }
    }
    EXPECT_EQ(comptes, (std::set<long long>{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(a.ecrits.load(), longueur);
    // Full, before the controller's timer has seen it: nothing left to hear.
    ASSERT_EQ(etat(), Auto::ecoute);
    EXPECT_EQ(libelle(), CALCUL);
    EXPECT_EQ(bouton.progressionAffichee(), 1.0f);

    ASSERT_TRUE(essai::attendreQue([&] { return etat() == Auto::calcul; }, DELAI_MS));
    EXPECT_EQ(libelle(), CALCUL);
    // A click while computing changes nothing, yet it is reported.
    cliquer();
    EXPECT_EQ(etat(), Auto::calcul);
    EXPECT_EQ(rappels, 2);
    EXPECT_EQ(bouton.libelleAffiche(), CALCUL);
    EXPECT_EQ(parametres(), avant);

    liberation.evenement->signal();
    ASSERT_TRUE(essai::attendreQue([&] { return etat() != Auto::calcul; }, DELAI_MS));
    ASSERT_EQ(etat(), Auto::applique) << a.messageActuel();
    EXPECT_EQ(libelle(), ANNULER);
    // Applied to this window's processor: the click gave the controller its parameters.
    ASSERT_FALSE(a.dernierResultat().reglages.empty());
    for (const auto& [id, v] : a.dernierResultat().reglages)
        EXPECT_FLOAT_EQ(essai::brut(f.processeur.arbre(), id.toRawUTF8()), v) << id;
    EXPECT_NE(parametres(), avant);

    cliquer();
    EXPECT_EQ(etat(), Auto::attente);
    EXPECT_EQ(rappels, 3);
    EXPECT_EQ(bouton.libelleAffiche(), AUTO);
    EXPECT_EQ(parametres(), avant) << "not reverted";
}

TEST_F(AutoBouton, ClickStopsTheListeningAndStartsAgainAfterAFailure)
{
    // The outline, from the picture: the top edge at the middle.
    const auto contour = [this]
    { return bouton.createComponentSnapshot(bouton.getLocalBounds()).getPixelAt(98, 0); };
    // Its hue, which the white card showing through the antialiased edge does not change.
    const auto teinte = [](juce::Colour x, juce::Colour y)
    { return std::abs(x.getHue() - y.getHue()) < 0.04f; };

    cliquer();
    ASSERT_EQ(etat(), Auto::ecoute);
    f.jouer(SECONDE);
    ASSERT_EQ(a.ecrits.load(), SECONDE);
    EXPECT_EQ(libelle(), ecoute(5));

    cliquer();
    EXPECT_EQ(etat(), Auto::attente);
    EXPECT_EQ(rappels, 2);
    EXPECT_EQ(bouton.libelleAffiche(), AUTO);
    EXPECT_FALSE(a.ecouteEnCours());
    f.jouer(SECONDE / 10);
    EXPECT_EQ(a.ecrits.load(), SECONDE) << "still capturing after the stop";
    // The bar keeps what was captured, whatever the state.
    EXPECT_EQ(libelle(), AUTO);
    EXPECT_NEAR(bouton.progressionAffichee(), 1.0 / 6.0, 1e-6);
    EXPECT_TRUE(teinte(contour(), CLAIR.accent)) << contour().toDisplayString(true);

    // Started again, and the host never plays: Auto gives up at its time limit.
    cliquer();
    ASSERT_EQ(etat(), Auto::ecoute);
    EXPECT_EQ(rappels, 3);
    EXPECT_EQ(bouton.libelleAffiche(), LANCE);
    EXPECT_EQ(bouton.progressionAffichee(), 0.0f);
    a.vieillirEcoute(25000.0);
    ASSERT_TRUE(essai::attendreQue([&] { return etat() == Auto::echec; }, DELAI_MS));
    EXPECT_EQ(libelle(), AUTO);
    EXPECT_TRUE(teinte(contour(), CLAIR.ambre)) << contour().toDisplayString(true);

    cliquer();
    EXPECT_EQ(etat(), Auto::ecoute);
    EXPECT_EQ(rappels, 4);
    EXPECT_EQ(bouton.libelleAffiche(), LANCE);
}

TEST_F(AutoBouton, ReleaseOutsideDoesNothing)
{
    const juce::Point<float> dehors[] = {{-1, 16}, {196, 16}, {98, -1}, {98, 32}, {400, 300}, {-50, -20}};
    const juce::Point<float> coins[] = {{0, 0}, {195, 31}};
    // Idle, then listening: a press inside released outside changes neither.
    for (const int attendu : {Auto::attente, Auto::ecoute})
    {
        for (const auto p : dehors)
        {
            cliquer(p);
            EXPECT_EQ(etat(), attendu) << p.toString();
            EXPECT_EQ(rappels, 0) << p.toString();
        }
        // The last pixels inside still count.
        cliquer(coins[attendu == Auto::attente ? 0 : 1]);
        EXPECT_NE(etat(), attendu);
        EXPECT_EQ(rappels, 1);
        rappels = 0;
        if (attendu == Auto::attente)
        {
            ASSERT_EQ(etat(), Auto::ecoute);
        }
    }
}

TEST_F(AutoBouton, RepaintsWhenWhatItShowsChangesOrWhileItPulses)
{
    f.editeur->setVisible(true);
    bouton.majEtat();
    auto* espion = new Espion;
    bouton.setCachedComponentImage(espion);
    espion->oublier();

    bouton.majEtat();
    EXPECT_TRUE(espion->rien()) << "idle and unchanged";

    // The same label in another state: the outline changes.
    a.echouer("essai");
    bouton.majEtat();
    EXPECT_FALSE(espion->rien()) << "failed";
    espion->oublier();
    bouton.majEtat();
    EXPECT_TRUE(espion->rien()) << "failed and unchanged";

    // Listening: the dot pulses, so every refresh repaints, heard or not.
    a.demarrer();
    for (int i = 0; i < 3; ++i)
    {
        espion->oublier();
        bouton.majEtat();
        EXPECT_FALSE(espion->rien()) << "listening, refresh " << i;
    }
    bouton.setCachedComponentImage(nullptr);
}
