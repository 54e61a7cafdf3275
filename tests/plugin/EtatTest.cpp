#include "engine/Prereglages.h"
#include "plugin/ModulationProcessor.h"
#include "plugin/Parametres.h"
#include "tests/commun/BoucleMessages.h"
#include "tests/commun/EtatsPieges.h"
#include "tests/commun/Processeur.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <thread>

namespace
{
// Stored little-endian, the bytes are 56 43 32 21, the text "VC2!" that the first test looks for
// at the start of a block.
constexpr juce::uint32 MAGIE_ETAT = 0x21324356;

// Plain values away from every default, one per parameter in table order.
constexpr std::array<float, NOMBRE_PARAMETRES> VALEURS = {
    2.0f, 1.0f, 3.5f, 9.0f, 80.0f, -40.0f, 4.0f, 25.5f, 17.3f, 31.0f, 60.0f, 8000.0f, 200.0f, 35.0f, -6.5f};

// VALEURS and IDS_PARAMETRES are walked by the same index, so both must keep the same order. If
// NOMBRE_PARAMETRES grows without a new value above, the std::array fills the gap with 0.0f.
void poserTout(ModulationProcessor& p)
{
    for (size_t i = 0; i < VALEURS.size(); ++i) essai::poser(p.arbre(), IDS_PARAMETRES[i], VALEURS[i]);
}

// contexte goes into the failure message to name the case being run. EXPECT rather than ASSERT
// lets the loop go on, so one run reports each parameter that differs.
void verifierTout(ModulationProcessor& p, const std::string& contexte)
{
    for (size_t i = 0; i < VALEURS.size(); ++i)
        EXPECT_NEAR(essai::brut(p.arbre(), IDS_PARAMETRES[i]), VALEURS[i], 1e-4)
            << IDS_PARAMETRES[i] << " " << contexte;
}

juce::MemoryBlock sauver(ModulationProcessor& p)
{
    juce::MemoryBlock bloc;
    p.getStateInformation(bloc);
    return bloc;
}

// A state block around any text, with a chosen magic and stored length.
juce::MemoryBlock bloc(const std::string& texte, std::optional<juce::uint32> longueur = {},
                       juce::uint32 magie = MAGIE_ETAT)
{
    // The block is zero-filled, so the extra last byte is the terminator without being written. A
    // 571-byte text gives 8 + 571 + 1 = 580 bytes.
    juce::MemoryBlock b(8 + texte.size() + 1, true);
    // Both words come out little-endian on any machine. longueur changes just the length announced
    // in the header; the block keeps its real size, which is how a test makes the two disagree.
    const juce::uint32 entete[2] = {
        juce::ByteOrder::swapIfBigEndian(magie),
        juce::ByteOrder::swapIfBigEndian(longueur.value_or(static_cast<juce::uint32>(texte.size())))};
    std::memcpy(b.getData(), entete, 8);
    // Copied by size, so a text holding zero bytes goes in whole.
    std::memcpy(static_cast<char*>(b.getData()) + 8, texte.data(), texte.size());
    return b;
}

std::string texteDe(const juce::MemoryBlock& b)
{
    // Undoes bloc: 580 bytes give back 571. The block needs at least 9 bytes, or the unsigned
    // subtraction wraps.
    return std::string(static_cast<const char*>(b.getData()) + 8, b.getSize() - 9);
}

void charger(ModulationProcessor& p, const juce::MemoryBlock& b)
{
    p.setStateInformation(b.getData(), static_cast<int>(b.getSize()));
}
} // namespace

TEST(Etat, TheBlockIsOneLineOfXmlInTheBinaryEnvelope)
{
    ModulationProcessor p;
    poserTout(p);
    const auto b = sauver(p);
    // Has to stop the test on a short block, because the reads and the subtractions of 9 below
    // rely on it.
    ASSERT_GT(b.getSize(), 9u);
    const auto* octets = static_cast<const unsigned char*>(b.getData());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(octets), 4), "VC2!");
    // The stored length counts the text alone, without the header or the final zero.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(octets + 4), b.getSize() - 9);
    EXPECT_EQ(octets[b.getSize() - 1], 0);

    const auto texte = texteDe(b);
    EXPECT_EQ(texte.find('\0'), std::string::npos);
    EXPECT_EQ(texte.find('\n'), std::string::npos);
    EXPECT_EQ(texte.find('\r'), std::string::npos);
    // With position 0, rfind can match at the start only, so this tests a prefix.
    EXPECT_EQ(texte.rfind(R"(<?xml version="1.0" encoding="UTF-8"?> <ONDEVAL><PARAM id=")", 0), 0u)
        << texte.substr(0, 80);
    EXPECT_EQ(texte.substr(texte.size() - 10), "</ONDEVAL>");

    const auto xml = juce::parseXML(juce::String::fromUTF8(texte.data(), static_cast<int>(texte.size())));
    ASSERT_NE(xml, nullptr);
    // One PARAM per parameter, in the order the framework's tree keeps them.
    ASSERT_EQ(xml->getNumChildElements(), NOMBRE_PARAMETRES);
    for (size_t i = 0; i < IDS_PARAMETRES.size(); ++i)
    {
        // Looked up by id, so the order in the text is left to the next test. Together with the
        // child count, this rules out missing, extra and repeated entries.
        const auto* param = xml->getChildByAttribute("id", IDS_PARAMETRES[i]);
        ASSERT_NE(param, nullptr) << IDS_PARAMETRES[i];
        EXPECT_EQ(param->getTagName(), "PARAM");
        EXPECT_EQ(param->getNumAttributes(), 2);
        EXPECT_NEAR(param->getDoubleAttribute("value"), VALEURS[i], 1e-4) << IDS_PARAMETRES[i];
    }
}

TEST(Etat, TheDefaultBlockIsByteForByteTheExpectedOne)
{
    // The framework's tree keeps its PARAM children ordered by ID, each with "id" then "value",
    // the value being the float the parameter holds, written in full: the default 0.8 Hz snapped
    // to its 0.01 step is the float 0.7999999523162842.
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?> <ONDEVAL>)"
                            R"(<PARAM id="coupeBas" value="80.0"/>)"
                            R"(<PARAM id="coupeHaut" value="12000.0"/>)"
                            R"(<PARAM id="delaiChorus" value="10.0"/>)"
                            R"(<PARAM id="delaiDoubler" value="22.0"/>)"
                            R"(<PARAM id="depth" value="50.0"/>)"
                            R"(<PARAM id="detune" value="12.0"/>)"
                            R"(<PARAM id="feedback" value="50.0"/>)"
                            R"(<PARAM id="largeur" value="100.0"/>)"
                            R"(<PARAM id="mix" value="50.0"/>)"
                            R"(<PARAM id="mode" value="0.0"/>)"
                            R"(<PARAM id="note" value="7.0"/>)"
                            R"(<PARAM id="rate" value="0.7999999523162842"/>)"
                            R"(<PARAM id="sortie" value="0.0"/>)"
                            R"(<PARAM id="sync" value="0.0"/>)"
                            R"(<PARAM id="voix" value="2.0"/>)"
                            R"(</ONDEVAL>)";
    // Guards the length bytes written by hand below: 2 * 256 + 59 = 571, to be redone whenever the
    // text changes.
    ASSERT_EQ(xml.size(), 571u);
    // "VC2!", then the length 571 = 0x23B, little-endian; the text; one zero byte.
    const std::string attendu = std::string("VC2!\x3B\x02\x00\x00", 8) + xml + std::string(1, '\0');

    ModulationProcessor p;
    const auto b = sauver(p);
    // Both strings are built with an explicit size, because the length field and the terminator
    // hold zero bytes that would end a C string.
    EXPECT_EQ(std::string(static_cast<const char*>(b.getData()), b.getSize()), attendu);
}

TEST(Etat, ARoundTripRestoresAllFifteenValuesAndTheSameBytes)
{
    ModulationProcessor source;
    poserTout(source);
    const auto b = sauver(source);

    ModulationProcessor copie;
    charger(copie, b);
    verifierTout(copie, "after a round trip");
    // Saving the copy again also catches a value that drifts by less than the 1e-4 allowed in
    // verifierTout.
    EXPECT_EQ(sauver(copie), b);
}

TEST(Etat, TheTagIsRecognisedWhateverItsCase)
{
    ModulationProcessor source;
    poserTout(source);
    auto texte = texteDe(sauver(source));
    // Both tags change together, so the XML stays well formed. The slash keeps the searches apart:
    // "<ONDEVAL>" can't match inside the closing tag.
    for (const auto& [de, vers] :
         {std::pair<std::string, std::string>{"<ONDEVAL>", "<ondeval>"}, {"</ONDEVAL>", "</ondeval>"}})
        texte.replace(texte.find(de), de.size(), vers);

    ModulationProcessor p;
    charger(p, bloc(texte));
    verifierTout(p, "from a lower-case tag");
}

TEST(Etat, ALengthBeyondTheBlockIsCutToTheBytesPresent)
{
    ModulationProcessor source;
    poserTout(source);
    ModulationProcessor p;
    // The largest signed 32-bit value, then a length 1000 bytes past the text. The text is whole
    // in both cases, so cutting the length to what is there loses nothing.
    for (const juce::uint32 longueur :
         {0x7FFFFFFFu, static_cast<juce::uint32>(texteDe(sauver(source)).size() + 1000)})
    {
        charger(p, bloc(texteDe(sauver(source)), longueur));
        verifierTout(p, "stored length " + std::to_string(longueur));
    }
}

// Found by fuzzing: text between two parameters, then a parameter with a long run of attributes.
// The framework's single-line writer breaks such a run with a null line ending and crashes when the
// document is written back (a preset's name to forget, an A/B slot). No state holds text: such a
// block is refused, and the plug-in saves as before.
TEST(Etat, TextBetweenTheParametersIsRefusedAndTheNextSaveWorks)
{
    const std::string texte = "<ONDEVAL nom=\"x\"><PARAM id=\"mix\" value=\"20.0\"/>texte<PARAM note=\"" +
                              std::string(80, 'n') + "\" id=\"depth\" value=\"70.0\"/></ONDEVAL>";
    ModulationProcessor p;
    const auto avant = sauver(p);
    charger(p, bloc(texte));
    EXPECT_EQ(sauver(p), avant);
}

TEST(Etat, WhatIsNotAnOndevalStateIsIgnored)
{
    // The blocks to refuse hold the defaults, so that taking any of them would move every value
    // away from the ones set below.
    ModulationProcessor source;
    const auto valide = texteDe(sauver(source));
    ASSERT_NE(valide.find(R"(id="mix" value="50.0")"), std::string::npos) << valide;
    auto etranger = valide;
    for (const auto& [de, vers] : {std::pair<std::string, std::string>{"<ONDEVAL>", "<AUTREPLUGIN>"},
                                   {"</ONDEVAL>", "</AUTREPLUGIN>"}})
        etranger.replace(etranger.find(de), de.size(), vers);
    std::string imbrique = "<ONDEVAL>";
    for (int i = 0; i < 100000; ++i) imbrique += "<a>";
    // Found by fuzzing: a processing instruction inside the element, hidden from the checks after a
    // zero byte, which the parser reads on past and never returns from.
    juce::MemoryBlock cache;
    cache.fromBase64Encoding("PD94bWwgdmVyIj8+Cgo8T05ERVZBTEw+IA0mI1gxMSANJiNYMTEAWVlZWVlZpaUkpaWlpaWlpaWlpaWlpV2lpaWlpaWlpaWl"
                             "paWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpSI/Pgo8P1RObT8+PD94dj8+CqU=");
    std::string dechets(4000, '\0');
    for (size_t i = 0; i < dechets.size(); ++i) dechets[i] = static_cast<char>((i * 7919u + 13u) % 251u);

    const struct
    {
        const char* nom;
        juce::MemoryBlock donnees;
    } cas[] = {
        {"another plug-in's tag", bloc(etranger)},
        {"8 bytes only", juce::MemoryBlock(bloc(valide).getData(), 8)},
        {"empty", juce::MemoryBlock()},
        {"wrong magic", bloc(valide, {}, 0x21324357)},
        {"stored length 0", bloc(valide, 0u)},
        {"negative stored length", bloc(valide, 0x80000000u)},
        {"text cut in the middle", bloc(valide.substr(0, valide.size() / 2))},
        {"text starting with a zero byte", bloc(std::string(1, '\0') + valide)},
        {"text after the closing zero byte", bloc(valide + std::string(1, '\0') + "<?a?><?b?>x")},
        {"a character reference unfinished at the text's end",
         bloc("<A va=\"(( &#Z11\"> \r&#X05\"lL&#X1")},
        {"an element whose end hides after a zero byte",
         bloc(std::string(static_cast<const char*>(cache.getData()), cache.getSize()))},
        {"garbage after the magic", bloc(dechets)},
        {"100000 nested elements", bloc(imbrique)},
        {"a non-XML text", bloc("ONDEVAL mix=10")},
    };

    ModulationProcessor p;
    for (const auto& c : cas)
    {
        poserTout(p);
        charger(p, c.donnees);
        verifierTout(p, c.nom);
    }
}

TEST(Etat, ANonFiniteValueLeavesTheParameterAtItsDefault)
{
    ModulationProcessor source;
    poserTout(source);
    const auto valide = texteDe(sauver(source));
    for (const char* nonFinie : {"nan", "inf", "-inf", "NaN"})
    {
        auto texte = valide;
        // Points at the first character of the value, just past the opening quote. The replacement
        // stops before the closing quote, which leaves the XML well formed.
        const auto debut = texte.find(R"(id="mix" value=")") + std::strlen(R"(id="mix" value=")");
        texte.replace(debut, texte.find('"', debut) - debut, nonFinie);

        ModulationProcessor p;
        charger(p, bloc(texte));
        EXPECT_EQ(essai::brut(p.arbre(), "mix"), 50.0f) << nonFinie;
        EXPECT_TRUE(std::isfinite(essai::brut(p.arbre(), "mix"))) << nonFinie;
        // 3.5 is the rate in VALEURS and the default is 0.8, so this proves that the rest of the
        // state was loaded.
        EXPECT_NEAR(essai::brut(p.arbre(), "rate"), 3.5f, 1e-4)
            << "the other values are restored (" << nonFinie << ")";
        EXPECT_EQ(texteDe(sauver(p)).find("nan"), std::string::npos) << nonFinie;
    }
}

TEST(Etat, ATrappedStateNeverDrivesTheParserTooDeep)
{
    ModulationProcessor source;
    poserTout(source);
    for (const auto& c : essai::etatsPieges(texteDe(sauver(source))))
    {
        ModulationProcessor p;
        const auto b = essai::blocEtat(c.texte);
        p.setStateInformation(b.data(), static_cast<int>(b.size()));
        // No halfway result is accepted: a case restores the full set or leaves the new instance
        // at its defaults.
        if (c.restaure)
        {
            verifierTout(p, c.nom);
        }
        else
        {
            // Both calls return the normalised value from 0 to 1, so they can be compared exactly
            // whatever the parameter's unit.
            for (auto* parametre : p.getParameters())
                EXPECT_EQ(parametre->getValue(), parametre->getDefaultValue())
                    << c.nom << ": " << parametre->getName(20);
        }
    }
}

// A host may write the switch between its two values: it reads back off or on at once, as the
// engine and the saved state take it, and a restore over such a value brings the switch back to
// the stored step, not the raw value the tree took for it.
TEST(Etat, ASwitchWrittenBetweenItsStepsReadsBackOneOfThem)
{
    ModulationProcessor p;
    auto& sync = *p.arbre().getParameter("sync");
    const auto eteinte = sauver(p);
    const struct
    {
        float ecrit, lu;
    } cas[] = {{0.34f, 0.0f}, {0.49f, 0.0f}, {0.5f, 1.0f}, {0.7f, 1.0f}};
    for (const auto& c : cas)
    {
        sync.setValueNotifyingHost(c.ecrit);
        EXPECT_EQ(sync.getValue(), c.lu) << c.ecrit;
        EXPECT_EQ(essai::brut(p.arbre(), "sync"), c.lu) << c.ecrit;
        EXPECT_EQ(p.arbre().copyState().getChildWithProperty("id", "sync").getProperty("value"),
                  juce::var(static_cast<double>(c.lu)))
            << c.ecrit;
        charger(p, eteinte);
        EXPECT_EQ(sync.getValue(), 0.0f) << "restored off over " << c.ecrit;
    }
}

// A host's own thread chooses a program (a VST3 host's program change, an LV2 host's preset): the
// values are set before the call returns, and a state the host restores right after stays,
// whatever the message thread runs later.
TEST(Etat, AProgramChosenOnAHostThreadIsSetAtOnceAndARestoreAfterItHolds)
{
    ModulationProcessor p;
    poserTout(p);
    const auto avant = sauver(p);
    const int programme = modulation::NOMBRE_PREREGLAGES; // the last preset, far from VALEURS
    std::thread hote([&] { p.setCurrentProgram(programme); });
    hote.join();
    const auto attendues = modulation::PREREGLAGES[static_cast<std::size_t>(programme - 1)].valeurs;
    for (std::size_t i = 0; i < attendues.size(); ++i)
        EXPECT_NEAR(essai::brut(p.arbre(), IDS_PARAMETRES[i]), attendues[i], 1e-4) << IDS_PARAMETRES[i];

    charger(p, avant);
    essai::pomper(100);
    verifierTout(p, "restored after the program, the message loop run");
    EXPECT_EQ(sauver(p), avant);
}
