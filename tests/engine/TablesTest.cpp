/*
 * Checks the tempo, note, voice position and waveform helpers as plain functions, without an
 * engine. Tempo cases come from a table that mixes ordinary settings with out-of-range and
 * non-finite ones. The other tests compare chosen points, then sweep the triangle for direction
 * and bounds.
 */
#include "engine/Tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace modulation;

namespace
{
struct CasTempo
{
    const char* nom;
    double tempo;
    int note;
    // Bar length in quarter notes: 3.0 for 6/8, 32.0 for 32/4.
    double mesure;
    double attendu;
};

const CasTempo CAS_TEMPO[] = {
    {"noire a 120", 120.0, 5, 4.0, 2.0},
    {"double croche a 999 plafonnee", 999.0, 0, 4.0, 40.0},
    {"une mesure en 6/8", 120.0, 8, 3.0, 2.0 / 3.0},
    {"quatre mesures a 20 en 32/4", 20.0, 10, 32.0, 20.0 / 60.0 / 128.0},
    {"mesure plafonnee a 32 noires", 60.0, 8, 64.0, 1.0 / 32.0},
    {"mesure trop courte prise a 4", 60.0, 8, 0.25, 0.25},
    {"mesure non finie prise a 4", 60.0, 9, std::numeric_limits<double>::quiet_NaN(), 1.0 / 8.0},
    {"triolet de croche", 90.0, 1, 4.0, 1.5 * 3.0},
    {"noire pointee", 120.0, 6, 4.0, 2.0 / 1.5},
    {"tempo non fini pris a 120", std::numeric_limits<double>::infinity(), 5, 4.0, 2.0},
    {"tempo plancher 20", 1.0, 5, 4.0, 20.0 / 60.0},
    {"note hors table bornee", 120.0, 42, 4.0, 2.0 / 16.0},
    {"note negative bornee", 120.0, -3, 4.0, 8.0},
};
} // namespace

TEST(Tables, TempoFrequencyFollowsTheNoteAndItsBounds)
{
    // The tolerance scales with the expected value, which runs from about 0.0026 to 40.
    for (const auto& c : CAS_TEMPO)
        EXPECT_NEAR(vitesseTempo(c.tempo, c.note, c.mesure), c.attendu, 1e-12 * c.attendu) << c.nom;
}

TEST(Tables, NotesAndCyclesAgree)
{
    ASSERT_EQ(NOMS_NOTES.size(), 11u);
    EXPECT_STREQ(NOMS_NOTES[1], "1/8T");
    EXPECT_STREQ(NOMS_NOTES[10], "4 bars");
    EXPECT_STREQ(NOMS_MODES[3], "Doubler");
    // Each note has its length in exactly one of the two arrays, in quarters or in bars.
    for (std::size_t k = 0; k < 11; ++k)
        EXPECT_TRUE((NOIRES_NOTES[k] > 0.0) != (MESURES_NOTES[k] > 0)) << "index " << k;
    EXPECT_DOUBLE_EQ(longueurCycle(8, 3.0), 3.0);
    EXPECT_DOUBLE_EQ(longueurCycle(10, 4.0), 16.0);
}

TEST(Tables, VoicePositions)
{
    EXPECT_EQ(positionVoix(1, 0), 0.0);
    EXPECT_EQ(positionVoix(2, 0), -1.0);
    EXPECT_EQ(positionVoix(2, 1), 1.0);
    EXPECT_EQ(positionVoix(3, 2), 0.0);
    EXPECT_DOUBLE_EQ(positionVoix(4, 2), -1.0 / 3.0);
    EXPECT_DOUBLE_EQ(positionVoix(4, 3), 1.0 / 3.0);
    // A voice count above four gives the four-voice layout.
    EXPECT_EQ(positionVoix(9, 3), positionVoix(4, 3));
}

TEST(Tables, Waveforms)
{
    EXPECT_NEAR(lfoTriangle(0.25), 1.0, 1e-12);
    EXPECT_NEAR(lfoTriangle(0.75), 0.0, 1e-12);
    EXPECT_NEAR(lfoTriangle(0.0), 0.5, 1e-12);
    // Rising from the minimum at -0.25 to the maximum at 0.25.
    for (double x = -0.25; x < 0.25; x += 0.01) EXPECT_LT(lfoTriangle(x), lfoTriangle(x + 0.01)) << x;
    EXPECT_NEAR(cosinusSouleve(0.0), 0.0, 1e-15);
    EXPECT_NEAR(cosinusSouleve(0.5), 1.0, 1e-15);
    // Three whole cycles, negative phases included.
    for (double x = -1.0; x <= 2.0; x += 0.001)
    {
        EXPECT_GE(lfoTriangle(x), -1e-12);
        EXPECT_LE(lfoTriangle(x), 1.0 + 1e-12);
    }
}
