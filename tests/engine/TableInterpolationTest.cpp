/*
 * Checks the interpolation table that engines share, first that separate engines point at one
 * instance, then that its contents are sound. The table is laid out as RANGEES + 1 rows of POINTS
 * coefficients, and a second array holds the differences between neighbouring rows.
 */
#include "engine/Interpolation.h"
#include "tests/engine/Outils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using modulation::POINTS;
using modulation::RANGEES;
using modulation::TableInterpolation;

TEST(TableInterpolation, OneTableServesEveryEngine)
{
    auto a = essai::nouveau(44100.0);
    auto b = essai::nouveau(96000.0);
    ASSERT_NE(a->tableInterpolation(), nullptr);
    EXPECT_EQ(a->tableInterpolation(), b->tableInterpolation());
    EXPECT_EQ(a->tableInterpolation(), &modulation::tablePartagee());
    // Preparing an engine again must leave it on the same table, hence the second comparison.
    b->preparer(48000.0, 512, 2);
    EXPECT_EQ(a->tableInterpolation(), b->tableInterpolation());
}

TEST(TableInterpolation, RowsHaveUnitGainAndEndsAreImpulses)
{
    const TableInterpolation& n = modulation::tablePartagee();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(n.valeurs) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(n.ecarts) % 64, 0u);
    for (int r = 0; r <= RANGEES; ++r)
    {
        double somme = 0.0;
        for (int j = 0; j < POINTS; ++j) somme += n.valeurs[r * POINTS + j];
        EXPECT_NEAR(somme, 1.0, 1e-14) << r;
    }
    // Fraction 0 is the sample itself at tap 16; fraction 1 the next one, at tap 15.
    for (int j = 0; j < POINTS; ++j)
    {
        EXPECT_NEAR(n.valeurs[j], j == 16 ? 1.0 : 0.0, 1e-15) << j;
        EXPECT_NEAR(n.valeurs[RANGEES * POINTS + j], j == 15 ? 1.0 : 0.0, 1e-15) << j;
    }
    // The last row has no successor, so the differences cover one row fewer than the values;
    // equality is exact, without tolerance.
    for (int i = 0; i < RANGEES * POINTS; ++i)
        ASSERT_EQ(n.ecarts[i], n.valeurs[i + POINTS] - n.valeurs[i]) << i;
}
