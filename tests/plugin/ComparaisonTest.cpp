// A/B on a real processor: the slot not heard travels with the host's state only while it
// differs, comes back from it, and switching or copying tells the host of what moves only.
#include "plugin/Comparaison.h"
#include "plugin/ModulationProcessor.h"
#include "plugin/Parametres.h"
#include "plugin/Programmes.h"
#include "tests/commun/Processeur.h"

#include <gtest/gtest.h>

namespace
{
namespace P = modulation::parametre;

using essai::charger;
using essai::sauver;
using essai::texteEtat;

juce::MemoryBlock bloc(const juce::String& xml)
{
    juce::MemoryBlock b;
    juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(xml), b);
    return b;
}

// What the host hears of the parameters.
struct Gestes : juce::AudioProcessorListener
{
    explicit Gestes(juce::AudioProcessor& p) : processeur(p) { p.addListener(this); }
    ~Gestes() override { processeur.removeListener(this); }
    void audioProcessorParameterChanged(juce::AudioProcessor* p, int i, float) override
    {
        poses.add(dynamic_cast<juce::RangedAudioParameter*>(p->getParameters()[i])->getParameterID());
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++ouverts; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++fermes; }
    juce::AudioProcessor& processeur;
    juce::StringArray poses;
    int ouverts = 0, fermes = 0;
};

float brut(ModulationProcessor& p, P::Indice i)
{
    return essai::brut(p.arbre(), IDS_PARAMETRES[i]);
}
} // namespace

TEST(Comparaison, SlotsThatAreEqualKeepTheStateBytesWhateverWasSwitchedOrCopied)
{
    ModulationProcessor p;
    essai::poser(p.arbre(), "mix", 30.0f);
    const auto avant = sauver(p);
    p.comparaison().basculer(p.arbre());
    EXPECT_EQ(p.comparaison().actif(), Comparaison::b);
    EXPECT_EQ(brut(p, P::mix), 30.0f) << "B starts as A";
    EXPECT_EQ(sauver(p), avant);
    p.comparaison().copier(p.arbre(), Comparaison::b);
    p.comparaison().basculer(p.arbre());
    EXPECT_EQ(sauver(p), avant);
    EXPECT_FALSE(texteEtat(sauver(p)).contains(Comparaison::ELEMENT));
}

TEST(Comparaison, TheSlotNotHeardIsSavedAndRestoredWithTheProject)
{
    ModulationProcessor p;
    essai::poser(p.arbre(), "mix", 30.0f);
    essai::poser(p.arbre(), "rate", 2.37f);
    p.comparaison().basculer(p.arbre()); // to B, equal to A
    essai::poser(p.arbre(), "mix", 70.0f);
    essai::poser(p.arbre(), "mode", 2.0f);
    const auto etat = sauver(p);
    EXPECT_TRUE(texteEtat(etat).contains("<EMPLACEMENT nom=\"A\">")) << texteEtat(etat);

    ModulationProcessor q;
    charger(q, etat);
    EXPECT_EQ(brut(q, P::mix), 70.0f) << "the slot heard is the parameters";
    EXPECT_EQ(q.comparaison().actif(), Comparaison::b);
    EXPECT_EQ(sauver(q), etat) << "the restored instance saves the same bytes";

    // Back to A: the parameters that differ are set, each in a gesture of its own, nothing else.
    Gestes gestes(q);
    q.comparaison().basculer(q.arbre());
    EXPECT_EQ(q.comparaison().actif(), Comparaison::a);
    EXPECT_EQ(brut(q, P::mix), 30.0f);
    EXPECT_EQ(brut(q, P::mode), 0.0f);
    EXPECT_EQ(brut(q, P::rate), essai::brut(p.arbre(), "rate"));
    gestes.poses.sort(false);
    EXPECT_EQ(gestes.poses.joinIntoString(","), "mix,mode");
    EXPECT_EQ(gestes.ouverts, 2);
    EXPECT_EQ(gestes.fermes, 2);
    EXPECT_TRUE(texteEtat(sauver(q)).contains("<EMPLACEMENT nom=\"B\">"));
    q.comparaison().basculer(q.arbre());
    EXPECT_EQ(sauver(q), etat);
}

TEST(Comparaison, AStateWithoutTheOtherSlotLoadsWithBEqualToA)
{
    ModulationProcessor p;
    essai::poser(p.arbre(), "depth", 90.0f);
    const auto sansB = sauver(p);

    ModulationProcessor q;
    q.comparaison().basculer(q.arbre());
    essai::poser(q.arbre(), "depth", 10.0f);
    ASSERT_TRUE(q.comparaison().differents(q.arbre()));
    charger(q, sansB);
    EXPECT_EQ(q.comparaison().actif(), Comparaison::a);
    EXPECT_FALSE(q.comparaison().differents(q.arbre()));
    q.comparaison().basculer(q.arbre());
    EXPECT_EQ(brut(q, P::depth), 90.0f);
    EXPECT_EQ(sauver(q), sansB);
    // A state that is refused changes neither slot.
    q.comparaison().basculer(q.arbre());
    essai::poser(q.arbre(), "depth", 20.0f);
    const char bruit[] = "VC2!\x05\0\0\0<a/>";
    q.setStateInformation(bruit, sizeof(bruit));
    EXPECT_TRUE(q.comparaison().differents(q.arbre()));
}

TEST(Comparaison, TheOtherSlotsValuesAreCheckedAndHeldToTheirRanges)
{
    ModulationProcessor p;
    essai::poser(p.arbre(), "mix", 40.0f);
    essai::poser(p.arbre(), "feedback", -20.0f);
    auto xml = texteEtat(sauver(p)).replace(
        "</ONDEVAL>", "<EMPLACEMENT nom=\"B\"><PARAM id=\"mix\" value=\"nan\"/>"
                      "<PARAM id=\"feedback\" value=\"300\"/><PARAM id=\"depth\" value=\"1e99999\"/>"
                      "<PARAM id=\"mode\" value=\"3\"/><PARAM id=\"inconnu\" value=\"1\"/>"
                      "<PARAM id=\"largeur\"/></EMPLACEMENT></ONDEVAL>");
    ModulationProcessor q;
    charger(q, bloc(xml));
    EXPECT_EQ(brut(q, P::mix), 40.0f);
    EXPECT_EQ(brut(q, P::feedback), -20.0f) << "the slot heard is untouched";
    const auto b = q.comparaison().autre();
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ((*b)[P::mix], 40.0f) << "unreadable: the slot heard's";
    EXPECT_EQ((*b)[P::depth], 50.0f);
    EXPECT_EQ((*b)[P::largeur], 100.0f);
    EXPECT_EQ((*b)[P::feedback], 95.0f) << "held to the range";
    EXPECT_EQ((*b)[P::mode], 3.0f);
    // No slot element is left in the parameters' tree to be saved again.
    q.comparaison().copier(q.arbre(), Comparaison::a);
    EXPECT_FALSE(texteEtat(sauver(q)).contains(Comparaison::ELEMENT)) << texteEtat(sauver(q));
}

TEST(Comparaison, CopyingIntoTheSlotHeardSetsWhatDiffersAndIntoTheOtherSetsNothing)
{
    ModulationProcessor p;
    p.comparaison().basculer(p.arbre());
    essai::poser(p.arbre(), "voix", 4.0f); // B: four voices, A: the defaults
    {
        Gestes gestes(p);
        p.comparaison().copier(p.arbre(), Comparaison::b); // B → A: nothing heard changes
        EXPECT_TRUE(gestes.poses.isEmpty());
    }
    EXPECT_FALSE(p.comparaison().differents(p.arbre()));
    p.comparaison().basculer(p.arbre());
    EXPECT_EQ(brut(p, P::voix), 4.0f);

    essai::poser(p.arbre(), "voix", 1.0f); // A: one voice, B: four
    Gestes gestes(p);
    p.comparaison().copier(p.arbre(), Comparaison::b); // B → A, A heard
    EXPECT_EQ(brut(p, P::voix), 4.0f);
    EXPECT_EQ(gestes.poses.joinIntoString(","), "voix");
    EXPECT_EQ(gestes.ouverts, 1);
}
