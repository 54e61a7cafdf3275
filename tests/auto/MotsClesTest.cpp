// Track names: byte-wise keywords, ASCII-only lower-casing, the "rim" rule and the profile a name gives.
#include "auto/Profils.h"
#include "auto/MotsCles.h"

#include <gtest/gtest.h>

using kerbane::mixauto::Categorie;
namespace automod = modulation::automod;

TEST(MotsCles, ContientIsByteWiseInOrder)
{
    using kerbane::mixauto::contient;
    EXPECT_TRUE(contient("lead vocal", {"xyz", "voc"}));
    EXPECT_FALSE(contient("lead vocal", {"xyz", "Voc"})); // the name is expected lower-cased already
    EXPECT_TRUE(contient("abc", {""}));                   // an empty keyword counts as found
    EXPECT_TRUE(contient("", {""}));
    EXPECT_FALSE(contient("ab", {"abc"})); // longer than the name: skipped
    EXPECT_FALSE(contient("", {"a"}));
    EXPECT_TRUE(contient("ch\xc5\x93ur", {"ch\xc5\x93ur"}));
}

TEST(MotsCles, OnlyAsciiLettersAreLowerCased)
{
    using kerbane::mixauto::minusculesAscii;
    EXPECT_EQ(minusculesAscii("Lead VOCAL 2"), "lead vocal 2");
    EXPECT_EQ(minusculesAscii(juce::String::fromUTF8("CHŒUR")), "ch\xc5\x92ur"); // Œ stays as it is
    EXPECT_EQ(minusculesAscii(juce::String::fromUTF8("ÉTÉ")), "\xc3\x89t\xc3\x89");
}

TEST(MotsCles, CategoriesInTableOrder)
{
    struct Cas
    {
        const char* nom; // UTF-8
        Categorie attendue;
    };
    const Cas cas[] = {
        {"", Categorie::aucune},
        {"   ", Categorie::aucune},
        {"Guitar Lead", Categorie::guitare}, // guitar is tested first
        {"GTR bus", Categorie::guitare},
        {"Master Bus", Categorie::bus},
        {"Group 1", Categorie::bus},
        {"Drums/Room", Categorie::bus},
        {"Output L", Categorie::bus},
        {"Out 3", Categorie::bus},
        {"outro", Categorie::aucune}, // "out" alone is not a bus
        {"Kick In", Categorie::grosseCaisse},
        {"BD 2", Categorie::grosseCaisse},
        {"Snare Top", Categorie::caisseClaire},
        {"Rim Shot", Categorie::caisseClaire},    // "rim" at the start
        {"Tom Rim", Categorie::caisseClaire},     // after a space
        {"Trim", Categorie::aucune},              // after a letter
        {"\xc3\xa9rim", Categorie::caisseClaire}, // after a multi-byte character: not a letter
        {"Drum Kit", Categorie::kitBatterie},
        {"  Drums  ", Categorie::kitBatterie},
        {"Hi Hat", Categorie::percussions},
        {"Sub Bass", Categorie::sub},
        {"808", Categorie::sub},
        {"Bass DI", Categorie::basse},
        {"CHOEUR", Categorie::choeurs},
        {"CHŒUR", Categorie::aucune}, // Œ is not lower-cased, so "chœur" does not match
        {"chœur", Categorie::choeurs},
        {"Lead Vocal", Categorie::voix}, // vocals come before lead
        {"Rap Vox", Categorie::voix},
        {"Riser FX", Categorie::effets},
        {"Strings", Categorie::nappe},
        {"Sax Solo", Categorie::lead},
        {"Marimba", Categorie::aucune},
    };
    for (const auto& c : cas)
        EXPECT_EQ(kerbane::mixauto::categorie(juce::String::fromUTF8(c.nom)), c.attendue) << c.nom;
}

TEST(MotsCles, ProfileFromTheName)
{
    automod::Empreinte lent, rapide, sansGrave;
    lent.partGrave = rapide.partGrave = 0.3;
    lent.notesParSeconde = 4.4;
    rapide.notesParSeconde = 4.5;
    sansGrave.partGrave = 0.099;

    struct Cas
    {
        const char* nom;
        const automod::Empreinte* e;
        std::optional<int> attendu; // nothing: the sound decides
    };
    const Cas cas[] = {
        {"Lead Vocal", &lent, automod::voixLead},
        {"Lead Vocal", &rapide, automod::voixRap},
        {"Vocal rap", &lent, automod::voixRap}, // "rap" in the name, whatever the pace
        {"RAP", &lent, automod::voixRap},
        {"Guitar Lead", &lent, automod::guitare},
        {"Master Bus", &lent, std::nullopt},
        {"Group 1", &lent, std::nullopt},
        {"Sub Bass", &sansGrave, std::nullopt}, // under 10 % below 150 Hz
        {"Sub Bass", &lent, automod::basse},
        {"Rim Shot", &lent, automod::batterie},
        {"Trim", &lent, std::nullopt},
        {"CHŒUR", &lent, std::nullopt},
        {"CHOEUR", &lent, automod::choeurs},
        {"Drums", &lent, automod::batterie},
        {"Riser FX", &lent, automod::effets},
        {"Piano", &lent, automod::nappe},
        {"Synth Lead", &lent, automod::leadSynthe},
        {"", &lent, std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(automod::profilDuNom(juce::String::fromUTF8(c.nom), *c.e), c.attendu)
            << c.nom << " at " << c.e->notesParSeconde;
}
