// The window's size with the project: chosen in one window, saved with the instance's state only
// when it is not the default, and brought back by the next window over a restored state.
#include "editor/ModulationEditor.h"
#include "plugin/ModulationProcessor.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/Processeur.h"

#include <gtest/gtest.h>

namespace
{
using essai::charger;
using essai::sauver;
using essai::texteEtat;

// The size a new window opens at over `p`, after `faire` ran with it open.
juce::Point<int> ouvrir(ModulationProcessor& p, const std::function<void(ModulationEditor&)>& faire = {})
{
    std::unique_ptr<ModulationEditor> e(dynamic_cast<ModulationEditor*>(p.createEditor()));
    const juce::Point<int> taille(e->getWidth(), e->getHeight());
    if (faire) faire(*e);
    return taille;
}
} // namespace

TEST(Taille, TheChosenSizeTravelsWithTheProjectAndTheDefaultKeepsTheBytes)
{
    ModulationProcessor p;
    const auto defaut = sauver(p);
    // Back at 100 % after another size: today's bytes.
    EXPECT_EQ(ouvrir(p, [](ModulationEditor& e) { e.choisirEchelle(1.25); e.choisirEchelle(1.0); }),
              juce::Point<int>(1080, 732));
    EXPECT_EQ(sauver(p), defaut);

    // Small enough for the test's screen, which limits the size a window opens at.
    ouvrir(p, [](ModulationEditor& e) { e.choisirEchelle(1.1); });
    const auto grand = sauver(p);
    EXPECT_TRUE(texteEtat(grand).endsWith("<FENETRE echelle=\"1.1\"/></ONDEVAL>")) << texteEtat(grand);
    EXPECT_EQ(ouvrir(p), juce::Point<int>(1188, 805)) << "the same instance";

    ModulationProcessor autre;
    charger(autre, grand);
    EXPECT_EQ(ouvrir(autre), juce::Point<int>(1188, 805)) << "a restored instance";
    EXPECT_EQ(sauver(autre), grand) << "the element is not kept twice";
    charger(autre, defaut);
    EXPECT_EQ(ouvrir(autre), juce::Point<int>(1080, 732)) << "a state without a size";
    EXPECT_EQ(sauver(autre), defaut);

    // A state restored while the window is open resizes it on the next tick.
    ouvrir(autre,
           [&](ModulationEditor& e)
           {
               charger(autre, grand);
               e.rafraichir();
               EXPECT_EQ(e.getWidth(), 1188);
           });
}

TEST(Taille, ASizeThatDoesNotReadAsAScaleOpensAtTheDefault)
{
    ModulationProcessor p;
    const auto defaut = texteEtat(sauver(p));
    for (const char* element :
         {"<FENETRE echelle=\"abc\"/>", "<FENETRE echelle=\"0.5\"/>", "<FENETRE echelle=\"2.5\"/>",
          "<FENETRE echelle=\"nan\"/>", "<FENETRE echelle=\"inf\"/>", "<FENETRE echelle=\"\"/>", "<FENETRE/>",
          "<FENETRE echelle=\"1e308\"/>", "<FENETRE echelle=\"1.5x\"/>"})
    {
        ModulationProcessor autre;
        juce::MemoryBlock b;
        juce::AudioProcessor::copyXmlToBinary(
            *juce::parseXML(defaut.replace("</ONDEVAL>", juce::String(element) + "</ONDEVAL>")), b);
        charger(autre, b);
        EXPECT_EQ(ouvrir(autre), juce::Point<int>(1080, 732)) << element;
        EXPECT_EQ(texteEtat(sauver(autre)), defaut) << element;
    }
}

TEST(Taille, TheSizeAndTheOtherSlotTravelTogether)
{
    ModulationProcessor p;
    p.comparaison().basculer(p.arbre());
    p.arbre().getParameter("mix")->setValueNotifyingHost(0.25f);
    ouvrir(p, [](ModulationEditor& e) { e.choisirEchelle(0.75); });
    const auto etat = sauver(p);
    ASSERT_TRUE(texteEtat(etat).contains("<EMPLACEMENT")) << texteEtat(etat);
    ASSERT_TRUE(texteEtat(etat).contains("<FENETRE echelle=\"0.75\"/>")) << texteEtat(etat);

    ModulationProcessor autre;
    charger(autre, etat);
    EXPECT_EQ(ouvrir(autre), juce::Point<int>(810, 549));
    EXPECT_EQ(autre.comparaison().actif(), Comparaison::b);
    EXPECT_EQ(sauver(autre), etat);
}
