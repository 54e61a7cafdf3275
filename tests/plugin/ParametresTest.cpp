/*
 * Checks the plug-in's parameters from two sides: what a ModulationProcessor exposes to a host,
 * and what reglagesDepuis makes of the raw values. Some tests compare the host side with literals
 * written out here, others with the modulation::PARAMETRES table, so an edit to the table alone
 * still trips the literals. Raw values travel as an array indexed in table order, which is why the
 * order of the parameters is itself tested. Each test builds its own processor or array, so none
 * depends on another having run.
 */
#include "plugin/ModulationProcessor.h"
#include "plugin/ReglagesHote.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
juce::RangedAudioParameter& param(ModulationProcessor& p, const char* id)
{
    auto* r = p.arbre().getParameter(id);
    EXPECT_NE(r, nullptr) << id;
    return *r;
}

// Gives the text for a plain value such as 0.8 Hz. The parameter's getText expects a normalised 0
// to 1 value, so the plain one goes through convertTo0to1 first; 100 is the maximum text length.
juce::String texteHote(ModulationProcessor& p, const char* id, float plain)
{
    auto& r = param(p, id);
    return r.getText(r.convertTo0to1(plain), 100);
}

// Exposes the exact bit pattern, so two floats that differ only in the last place compare as
// different. Copying the bytes avoids reading a float through an integer pointer, which the
// language leaves undefined.
std::uint32_t bits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
} // namespace

TEST(Parametres, FifteenInTableOrderWithVersionHintOne)
{
    ModulationProcessor p;
    const auto& params = p.getParameters();
    // An assertion rather than an expectation: the loop below indexes params up to 14 and must not
    // run on a shorter list.
    ASSERT_EQ(params.size(), 15);
    const char* noms[] = {"Mode",     "Sync",     "Rate",    "Sync Rate",    "Depth",
                          "Feedback", "Voices",   "Detune",  "Chorus Delay", "Doubler Delay",
                          "Width",    "High Cut", "Low Cut", "Mix",          "Output"};
    for (int i = 0; i < 15; ++i)
    {
        auto* r = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getParameterID(), IDS_PARAMETRES[static_cast<size_t>(i)]);
        EXPECT_EQ(r->getVersionHint(), 1);
        EXPECT_EQ(r->getName(100), noms[i]);
        EXPECT_TRUE(r->isAutomatable());
    }
}

TEST(Parametres, DefaultsRangesAndLabels)
{
    struct Cas
    {
        const char* id;
        float debut, fin, defaut;
        const char* etiquette;
    };
    // For the two choice parameters the top of the range is the last index, not the count: mode 0
    // to 3 is four choices, note 0 to 10 is eleven.
    const Cas cas[] = {{"mode", 0, 3, 0, ""},
                       {"sync", 0, 1, 0, ""},
                       {"rate", 0.02f, 10, 0.8f, "Hz"},
                       {"note", 0, 10, 7, ""},
                       {"depth", 0, 100, 50, "%"},
                       {"feedback", -95, 95, 50, "%"},
                       {"voix", 1, 4, 2, ""},
                       {"detune", 0, 50, 12, "cent"},
                       {"delaiChorus", 3, 30, 10, "ms"},
                       {"delaiDoubler", 10, 40, 22, "ms"},
                       {"largeur", 0, 100, 100, "%"},
                       {"coupeHaut", 1000, 20000, 12000, "Hz"},
                       {"coupeBas", 20, 1000, 80, "Hz"},
                       {"mix", 0, 100, 50, "%"},
                       {"sortie", -12, 12, 0, "dB"}};
    ModulationProcessor p;
    for (const auto& c : cas)
    {
        auto& r = param(p, c.id);
        const auto plage = r.getNormalisableRange();
        EXPECT_FLOAT_EQ(plage.start, c.debut) << c.id;
        EXPECT_FLOAT_EQ(plage.end, c.fin) << c.id;
        // The default is stored normalised, so it is mapped back through the range first. Near
        // 12000 neighbouring floats lie about 0.001 apart, so there the 1e-4 tolerance accepts
        // only 12000 itself.
        EXPECT_NEAR(plage.convertFrom0to1(r.getDefaultValue()), c.defaut, 1e-4) << c.id;
        EXPECT_EQ(r.getLabel(), c.etiquette) << c.id;
    }
}

TEST(Parametres, HostTexts)
{
    struct Cas
    {
        const char* id;
        float valeur;
        const char* texte;
    };
    // The cases sit where the format changes: rate has two decimals below 1 and one from 1 up,
    // detune drops a zero decimal, feedback and sortie show a plus sign except at zero, and the
    // top of coupeHaut reads as a word.
    const Cas cas[] = {
        {"rate", 0.8f, "0.80"},        {"rate", 1.5f, "1.5"},       {"rate", 10.0f, "10.0"},
        {"feedback", 50, "+50"},       {"feedback", 0, "0"},        {"feedback", -30, "-30"},
        {"detune", 12, "12"},          {"detune", 9.5f, "9.5"},     {"detune", 12.5f, "12.5"},
        {"coupeHaut", 12000, "12000"}, {"coupeHaut", 20000, "Off"}, {"coupeBas", 80, "80"},
        {"sortie", 0, "0.0"},          {"sortie", 0.1f, "+0.1"},    {"sortie", -3, "-3.0"},
        {"sortie", 1.5f, "+1.5"},      {"delaiChorus", 10, "10.0"}, {"mix", 50, "50"},
        {"mode", 3, "Doubler"},        {"note", 7, "1/2"},          {"note", 10, "4 bars"},
        {"rate", 1.0f, "1.0"},         {"rate", 0.99f, "0.99"},     {"rate", 0.994f, "0.99"},
    };
    ModulationProcessor p;
    for (const auto& c : cas) EXPECT_EQ(texteHote(p, c.id, c.valeur), c.texte) << c.id << " " << c.valeur;
}

TEST(Parametres, SkewsAreExactAndCentred)
{
    ModulationProcessor p;
    struct Cas
    {
        const char* id;
        std::uint32_t bitsBiais;
        float centre, tolerance;
    };
    // With a skew s, the middle of the control gives start + (end - start) * 0.5^(1/s). For rate,
    // s is about 0.2436, so 0.5^(1/s) is about 0.058 and the centre is 0.02 + 9.98 * 0.058, or
    // about 0.6. The two cut-offs centre on the geometric mean of their ends: sqrt(1000 * 20000)
    // is about 4472.1.
    const Cas cas[] = {{"rate", 0x3E797502, 0.6f, 0.005f},
                       {"coupeHaut", 0x3ED0CCDE, 4472.1f, 1.0f},
                       {"coupeBas", 0x3EA9F1A0, 141.4f, 1.0f}};
    for (const auto& c : cas)
    {
        auto& r = param(p, c.id);
        EXPECT_EQ(bits(r.getNormalisableRange().skew), c.bitsBiais) << c.id;
        EXPECT_NEAR(r.convertFrom0to1(0.5f), c.centre, c.tolerance) << c.id;
    }
    auto& voix = param(p, "voix");
    EXPECT_FLOAT_EQ(voix.convertFrom0to1(1.0f), 4.0f);
    EXPECT_FLOAT_EQ(voix.convertFrom0to1(0.0f), 1.0f);
}

TEST(ReglagesHote, RoundingTiesToEvenVersusAwayFromZero)
{
    // Positions follow the table order, and the starting values are the defaults. The halves set
    // below are exact in binary, so they are true ties: 8.5 would become 9 if rounded away from
    // zero, and 50.5 would become 50 if rounded to even.
    std::array<float, NOMBRE_PARAMETRES> b{0, 0, 0.8f, 7, 50, 50, 2, 12, 10, 22, 100, 12000, 80, 50, 0};
    b[0] = 2.5f;    // mode: ties to even -> 2
    b[3] = 8.5f;    // note: ties to even -> 8
    b[6] = 2.5f;    // voix: ties to even -> 2
    b[4] = 50.5f;   // depth: away from zero -> 51
    b[5] = -50.5f;  // feedback: away from zero -> -51
    b[2] = 0.805f;  // rate: to 0.01
    b[7] = 12.26f;  // detune: to 0.1
    b[14] = -0.06f; // sortie: to 0.1
    const auto r = reglagesDepuis(b, 97.0);
    EXPECT_EQ(r.mode, 2);
    EXPECT_EQ(r.note, 8);
    EXPECT_EQ(r.voix, 2);
    EXPECT_EQ(r.depth, 51.0f);
    EXPECT_EQ(r.feedback, -51.0f);
    EXPECT_NEAR(r.rate, 0.81f, 1e-6);
    EXPECT_NEAR(r.detune, 12.3f, 1e-5);
    EXPECT_NEAR(r.sortie, -0.1f, 1e-6);
    EXPECT_EQ(r.tempo, 97.0);

    b[0] = 7.0f; // clamped
    b[6] = 0.0f;
    b[3] = -3.0f;
    // The switch arrives as a float like the rest; 0.6 must read as on.
    b[1] = 0.6f;
    const auto c = reglagesDepuis(b, 120.0);
    EXPECT_EQ(c.mode, 3);
    EXPECT_EQ(c.voix, 1);
    EXPECT_EQ(c.note, 0);
    EXPECT_TRUE(c.sync);
}

// The one definition of each parameter is what the host sees: a mismatch anywhere fails here.
TEST(Parametres, HostParametersFollowTheTable)
{
    ModulationProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ(params.size(), static_cast<int>(modulation::PARAMETRES.size()));
    for (size_t i = 0; i < modulation::PARAMETRES.size(); ++i)
    {
        const auto& d = modulation::PARAMETRES[i];
        auto* r = dynamic_cast<juce::RangedAudioParameter*>(params[static_cast<int>(i)]);
        ASSERT_NE(r, nullptr) << d.id;
        EXPECT_EQ(r->getParameterID(), d.id);
        EXPECT_EQ(r->getName(100), d.nom) << d.id;
        EXPECT_EQ(r->getLabel(), d.unite) << d.id;
        const auto plage = r->getNormalisableRange();
        EXPECT_EQ(plage.start, static_cast<float>(d.minimum)) << d.id;
        EXPECT_EQ(plage.end, static_cast<float>(d.maximum)) << d.id;
        // The tolerance grows with the default, 0.12 for 12000, but max keeps it at 1e-5 for
        // defaults of 1 or less, including zero.
        EXPECT_NEAR(plage.convertFrom0to1(r->getDefaultValue()), d.defaut, 1e-5 * std::max(1.0, d.defaut))
            << d.id;
        if (d.genre == modulation::Genre::reel)
        {
            EXPECT_EQ(plage.interval, static_cast<float>(d.pas)) << d.id;
            EXPECT_EQ(plage.skew, d.biais) << d.id;
        }
        if (d.genre == modulation::Genre::choix)
        {
            auto* choix = dynamic_cast<juce::AudioParameterChoice*>(r);
            ASSERT_NE(choix, nullptr) << d.id;
            // Indices start at 0, so a maximum of 3 needs four names. Stopping here on a mismatch
            // keeps the loop from reading past the table's names.
            ASSERT_EQ(choix->choices.size(), static_cast<int>(d.maximum) + 1) << d.id;
            for (int k = 0; k < choix->choices.size(); ++k)
                EXPECT_EQ(choix->choices[k], d.noms[k]) << d.id << " " << k;
        }
        EXPECT_EQ(IDS_PARAMETRES[i], d.id);
    }
}

// Every step of every stepped parameter becomes the float nearest to its decimal value, whether
// the host holds that float or its own snapped one (0.8 Hz is 0.79999995 in the host's range).
TEST(ReglagesHote, SteppedValuesAreTheNearestFloatToTheirDecimalValue)
{
    namespace P = modulation::parametre;
    // Pairs a table index with the settings field it fills. A parameter missing from this list is
    // not exercised, so a new stepped one needs a line here and its count in the total at the end.
    const std::pair<P::Indice, float modulation::Reglages::*> champs[] = {
        {P::rate, &modulation::Reglages::rate},
        {P::detune, &modulation::Reglages::detune},
        {P::delaiChorus, &modulation::Reglages::delaiChorus},
        {P::delaiDoubler, &modulation::Reglages::delaiDoubler},
        {P::sortie, &modulation::Reglages::sortie}};
    ModulationProcessor p;
    std::array<float, NOMBRE_PARAMETRES> b{};
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(modulation::PARAMETRES[i].defaut);

    int pas = 0;
    for (const auto& [i, champ] : champs)
    {
        const auto& d = modulation::PARAMETRES[i];
        ASSERT_EQ(d.arrondi, modulation::Arrondi::auPas) << d.id;
        auto& r = param(p, d.id);
        // A step of 0.01 gives two decimals and a scale of 100; a step of 0.1 gives one and a
        // scale of 10.
        const int decimales = d.pas < 0.05 ? 2 : 1;
        const int echelle = decimales == 2 ? 100 : 10;
        // Counting in whole steps avoids the drift of adding 0.1 repeatedly. Rounding matters
        // because a decimal bound times the scale may land just under the integer.
        const auto premier = static_cast<int>(std::lround(d.minimum * echelle));
        const auto dernier = static_cast<int>(std::lround(d.maximum * echelle));
        for (int k = premier; k <= dernier; ++k, ++pas)
        {
            // The decimal value written out from integers, then read as the nearest float.
            const int a = std::abs(k);
            char texte[32];
            // The sign is printed apart because integer division loses it: k = -5 at scale 10 has
            // a whole part of 0, yet must read "-0.5". The zero padding turns k = 105 at scale 100
            // into "1.05", and k = 205 into "2.05" rather than "2.5".
            std::snprintf(texte, sizeof texte, "%s%d.%0*d", k < 0 ? "-" : "", a / echelle, decimales,
                          a % echelle);
            const float attendu = std::strtof(texte, nullptr);
            for (const float brut : {attendu, r.convertFrom0to1(r.convertTo0to1(attendu))})
            {
                b[i] = brut;
                const float obtenu = reglagesDepuis(b, 120.0).*champ;
                // The comparison is exact, so being one float off counts as a failure, and the
                // loop carries on to report the other bad steps too.
                if (obtenu != attendu)
                    ADD_FAILURE() << d.id << " " << texte << " from " << brut << ": got " << obtenu;
            }
        }
        // Back to the default, so the next parameter is tested with the others at their defaults.
        b[i] = static_cast<float>(d.defaut);
    }
    // Guards against loops that silently cover too little. The terms follow champs: rate runs from
    // 2 to 1000 hundredths, 999 steps, and sortie from -120 to 120 tenths, 241 steps.
    EXPECT_EQ(pas, 999 + 501 + 271 + 301 + 241);
}

// What a host shows, typed back, gives the value shown: 1 Hz, which the host's 0.01 steps hold as
// 0.99999994, reads "1.0"; the high cut's "Off" is its top, not its bottom.
TEST(Parametres, HostTextsTypedBackGiveTheValueShown)
{
    ModulationProcessor p;
    const struct
    {
        const char* id;
        const char* texte;
        float attendu;
    } cas[] = {{"coupeHaut", "Off", 20000.0f}, {"coupeHaut", "off ", 20000.0f},
               {"coupeHaut", "8000", 8000.0f}, {"rate", "1.0", 1.0f},
               {"sortie", "-3.0", -3.0f},      {"feedback", "+50", 50.0f}};
    for (const auto& c : cas)
    {
        auto& r = param(p, c.id);
        const float normal = r.getValueForText(c.texte);
        EXPECT_NEAR(r.convertFrom0to1(normal), c.attendu, 1e-3) << c.id << " '" << c.texte << "'";
        // And the text of that value is what a host shows for it.
        EXPECT_EQ(r.getText(normal, 100), r.getText(r.convertTo0to1(c.attendu), 100)) << c.id;
    }
    // The loop compares two texts that both come from the parameter; this compares with a literal.
    // A value just under 1 formatted by the rule for values below 1 would read "1.00".
    auto& rate = param(p, "rate");
    EXPECT_EQ(rate.getText(rate.getValueForText("1.0"), 100), "1.0");
}
