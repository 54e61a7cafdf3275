// The window's size and theme as a person sets them: the header's size menu shown and clicked
// with the pointer, the user's settings it writes, and what the next window opens at.
#include "editor/ModulationEditor.h"
#include "editor/Palette.h"
#include "plugin/ModulationProcessor.h"
#include "plugin/ReglagesUtilisateur.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/DossierConfiguration.h"
#include "tests/editor/Fenetre.h"
#include "tests/editor/Menus.h"
#include "tests/editor/ToleranceX11.h"

#include <gtest/gtest.h>

using essai::Fenetre;

namespace
{
class FenetreTaille : public ::testing::Test
{
protected:
    void SetUp() override
    {
        essai::tolererErreursX11();
        f = std::make_unique<Fenetre>();
        f->editeur->addToDesktop(0);
        f->editeur->setVisible(true);
        essai::pomper(100);
        // A menu closes itself when no window of the application has the focus.
        f->editeur->getPeer()->grabFocus();
        essai::pomper(50);
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        essai::pomper(50);
        f.reset();
    }

    // Opens the size menu with a click on its pill; null when none opened.
    juce::Component* ouvrirMenu()
    {
        auto& pilule = f->enfant<juce::Component>("taille");
        essai::cliquer(*f->editeur, f->editeur->getLocalArea(&pilule, pilule.getLocalBounds()).getCentre());
        essai::attendreQue([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 2000);
        auto* menu = juce::Component::getCurrentlyModalComponent();
        return menu != nullptr && menu != f->editeur.get() ? menu : nullptr;
    }

    // Opens the menu and clicks the row with that text.
    void choisir(const juce::String& texte)
    {
        auto* menu = ouvrirMenu();
        ASSERT_NE(menu, nullptr) << texte;
        for (const auto& l : essai::lignes(*menu))
            if (l.texte == texte)
            {
                juce::Thread::sleep(300); // a menu ignores a click in its first moments
                essai::cliquer(*menu, menu->getLocalArea(l.composant, l.composant->getLocalBounds()).getCentre());
                essai::attendreQue([] { return juce::Component::getCurrentlyModalComponent() == nullptr; },
                                   2000);
                essai::pomper(50);
                return;
            }
        FAIL() << "no row " << texte;
    }

    juce::Point<int> taille() const { return {f->editeur->getWidth(), f->editeur->getHeight()}; }

    essai::DossierConfiguration configuration;
    std::unique_ptr<Fenetre> f;
};

juce::String utf8(const char* texte)
{
    return juce::String::fromUTF8(texte);
}
} // namespace

TEST_F(FenetreTaille, TheSizeMenuOffersTheSizesAndTheThemesAndTicksTheCurrentOnes)
{
    auto* menu = ouvrirMenu();
    ASSERT_NE(menu, nullptr);
    juce::StringArray textes, coches;
    for (const auto& l : essai::lignes(*menu))
    {
        textes.add(l.texte);
        if (l.coche) coches.add(l.texte);
    }
    EXPECT_EQ(textes.joinIntoString("|"),
              utf8("75 %|100 %|125 %|150 %|175 %|200 %||Toujours ouvrir à cette taille||"
                   "Thème : automatique|Thème : clair|Thème : sombre"));
    EXPECT_EQ(coches.joinIntoString("|"), utf8("100 %|Toujours ouvrir à cette taille|Thème : automatique"));
    juce::PopupMenu::dismissAllActiveMenus();
    essai::pomper(50);

    // On this screen (xvfb-run's 1280 × 1024) the window and a frame fit up to 100 %: the larger
    // sizes are greyed, and a click on one leaves the size.
    ASSERT_EQ(juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getWidth(), 1280)
        << "a screen other than xvfb-run's";
    menu = ouvrirMenu();
    ASSERT_NE(menu, nullptr);
    juce::StringArray actives;
    for (const auto& l : essai::lignes(*menu))
        if (l.texte.endsWith(" %") && l.actif) actives.add(l.texte);
    EXPECT_EQ(actives.joinIntoString("|"), "75 %|100 %");
    juce::PopupMenu::dismissAllActiveMenus();
    essai::pomper(50);
    choisir("150 %");
    EXPECT_EQ(taille(), juce::Point<int>(1080, 732)) << "a greyed size was taken";
    juce::PopupMenu::dismissAllActiveMenus();
    essai::pomper(50);

    for (const auto& [texte, attendue] :
         {std::pair<const char*, juce::Point<int>>{"75 %", {810, 549}}, {"100 %", {1080, 732}}})
    {
        choisir(texte);
        EXPECT_EQ(taille(), attendue) << texte;
        EXPECT_DOUBLE_EQ(f->processeur.echelleSauvee().valeur(), attendue.x / 1080.0) << texte;
        menu = ouvrirMenu();
        ASSERT_NE(menu, nullptr);
        for (const auto& l : essai::lignes(*menu))
        {
            if (l.texte.endsWith(" %"))
            {
                EXPECT_EQ(l.coche, l.texte == texte) << l.texte;
            }
        }
        juce::PopupMenu::dismissAllActiveMenus();
        essai::pomper(50);
    }
}

TEST_F(FenetreTaille, AlwaysOpenAtThisSizeIsHonouredByTheNextWindow)
{
    choisir("75 %");
    choisir(utf8("Toujours ouvrir à cette taille"));
    EXPECT_EQ(ReglagesUtilisateur::charger().echelle, 0.75);
    {
        ModulationProcessor autre;
        std::unique_ptr<juce::AudioProcessorEditor> e(autre.createEditor());
        EXPECT_EQ(juce::Point<int>(e->getWidth(), e->getHeight()), juce::Point<int>(810, 549)) << "a new instance";
    }
    {
        // The instance's own size comes first.
        ModulationProcessor autre;
        autre.echelleSauvee().choisir(1.1);
        std::unique_ptr<juce::AudioProcessorEditor> e(autre.createEditor());
        EXPECT_EQ(e->getWidth(), 1188) << "an instance with a size";
    }
    // A settings file that does not read: the window opens at 100 %.
    const juce::MemoryBlock bruit("\x89\xff\0echelle=1.5\x01", 16);
    ASSERT_TRUE(ReglagesUtilisateur::fichierParDefaut().replaceWithData(bruit.getData(), bruit.getSize()));
    ModulationProcessor autre;
    std::unique_ptr<juce::AudioProcessorEditor> e(autre.createEditor());
    EXPECT_EQ(juce::Point<int>(e->getWidth(), e->getHeight()), juce::Point<int>(1080, 732));
}

TEST_F(FenetreTaille, TheThemeIsTheUsersChoiceForEveryWindow)
{
    ASSERT_EQ(paletteActuelle, &CLAIR);
    choisir(utf8("Thème : sombre"));
    EXPECT_EQ(ReglagesUtilisateur::charger().theme, ReglagesUtilisateur::sombre);
    EXPECT_EQ(paletteActuelle, &SOMBRE);
    // The window is painted dark: its header's band shows the dark palette's background.
    const auto image = f->editeur->createComponentSnapshot({0, 0, 8, 8}, true, 1.0f);
    EXPECT_EQ(image.getPixelAt(2, 2), SOMBRE.fond);
    {
        ModulationProcessor autre;
        std::unique_ptr<juce::AudioProcessorEditor> e(autre.createEditor());
        EXPECT_EQ(paletteActuelle, &SOMBRE) << "the next window";
    }
    choisir(utf8("Thème : automatique"));
    EXPECT_EQ(ReglagesUtilisateur::charger().theme, ReglagesUtilisateur::automatique);
    EXPECT_EQ(paletteActuelle, &CLAIR);
}

TEST(Taille, AWindowOpensWithinTheScreensWorkArea)
{
    const auto zone = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    ModulationProcessor p;
    p.echelleSauvee().choisir(2.0);
    std::unique_ptr<juce::AudioProcessorEditor> e(p.createEditor());
    ASSERT_LT(zone.getWidth(), 2160) << "the test's screen is larger than the largest window";
    EXPECT_LT(e->getWidth(), zone.getWidth());
    EXPECT_LT(e->getHeight(), zone.getHeight());
    EXPECT_GT(e->getWidth(), 1080) << "it could be larger than 100 %";
    EXPECT_EQ(e->getHeight(), juce::roundToInt(732.0 * e->getWidth() / 1080));
}
