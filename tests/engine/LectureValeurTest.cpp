/*
 * Runs a table of texts through lireValeur, each with the entry of one parameter, and checks first
 * whether a number comes back, then which one, so that "12 kHz" must give 12000.
 */
#include "engine/LectureValeur.h"

#include <gtest/gtest.h>

#include <optional>

using namespace modulation;
namespace P = modulation::parametre;

TEST(LectureValeur, ReadsWhatTheWindowAndHostsShowAndRefusesTheRest)
{
    const struct
    {
        // Index into PARAMETRES; the same text can be valid for one parameter and refused for
        // another, as "off" is for coupeHaut and mix.
        P::Indice parametre;
        // UTF-8 bytes. The minus sign's escapes sit in their own literal because a hex escape
        // takes every hex digit after it: joined, \x92 would swallow the 3.
        const char* texte;
        std::optional<double> attendu;
    } cas[] = {
        {P::rate, "1,5 Hz", 1.5},
        {P::rate, " 0.80 ", 0.8},
        {P::rate, "2hz", 2.0},
        {P::rate, ".5", 0.5},
        {P::sortie,
         "\xE2\x88\x92"
         "3,0 dB",
         -3.0},
        {P::sortie, "-3", -3.0},
        {P::sortie, "+1.5", 1.5},
        {P::sortie, "- 2 db", -2.0},
        {P::feedback, "+50 %", 50.0},
        {P::feedback, "-30%", -30.0},
        {P::coupeHaut, "12 kHz", 12000.0},
        {P::coupeHaut, "1,5k", 1500.0},
        {P::coupeHaut, "OFF", 20000.0},
        {P::coupeHaut, "Off", 20000.0},
        {P::coupeBas, "80 Hz", 80.0},
        {P::detune, "12,5 cents", 12.5},
        {P::detune, "9.5 cent", 9.5},
        {P::delaiChorus, "9,5 ms", 9.5},
        {P::voix, "3", 3.0},
        {P::mix, "120", 120.0}, // the parameter limits it
        // Unreadable: nothing, text, a unit of another parameter, an exponent, a second sign, a
        // thousands factor on something not in hertz, "Off" where it means nothing.
        {P::rate, "", std::nullopt},
        {P::rate, "vite", std::nullopt},
        {P::rate, "1.5 ms", std::nullopt},
        {P::rate, "1e3", std::nullopt},
        {P::sortie, "--3", std::nullopt},
        {P::sortie, "3k", std::nullopt},
        {P::mix, "off", std::nullopt},
        {P::mix, "50 % %", std::nullopt},
        {P::depth, "+", std::nullopt},
    };
    for (const auto& c : cas)
    {
        const auto v = lireValeur(c.texte, PARAMETRES[c.parametre]);
        // Must stay an ASSERT: it ends the test on a mismatch, so the dereference of attendu below
        // never meets an empty optional.
        ASSERT_EQ(v.has_value(), c.attendu.has_value())
            << PARAMETRES[c.parametre].id << " '" << c.texte << "'";
        if (v)
        {
            EXPECT_DOUBLE_EQ(*v, *c.attendu) << PARAMETRES[c.parametre].id << " '" << c.texte << "'";
        }
    }
}
