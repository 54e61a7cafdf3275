// The smoothing alone, as the engine drives it: targets set, then whole stretches glided.
#include "engine/Lissage.h"
#include "engine/Noyaux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using modulation::Lisses;
using modulation::Lisseur;
using modulation::TRONCON;

namespace
{
constexpr double ECHANTILLONNAGE = 48000.0;

// A smoothing at rest on the default values.
Lisseur auRepos()
{
    Lisseur l;
    l.preparer(ECHANTILLONNAGE, modulation::noyauxPour(modulation::jeuImpose()));
    l.demarrer();
    return l;
}
} // namespace

// A delay far from its target glides at most 0.03 samples per sample (the pitch bends by 3 % at
// most), then lands on its target exactly; the rows hold every sample's value.
TEST(Lissage, DelaysGlideAtMostThreeHundredthsOfASample)
{
    Lisseur l = auRepos();
    bool actifs[4] = {true, false, false, false};
    l.cibles.delaiChorus = 40.0;
    l.cibles.delaiDoubler = 1000.0;
    double chorus = l.actuels.delaiChorus;
    double doubler = l.actuels.delaiDoubler;
    double pire = 0.0;
    int troncons = 0;
    for (; l.enMouvement() && troncons < 5000; ++troncons)
    {
        const int bougent = l.glisser(TRONCON, actifs);
        ASSERT_GT(bougent, 0);
        for (int r = 0; r < TRONCON; ++r)
        {
            pire = std::max({pire, std::fabs(l.lisses[r].delaiChorus - chorus),
                             std::fabs(l.lisses[r].delaiDoubler - doubler)});
            chorus = l.lisses[r].delaiChorus;
            doubler = l.lisses[r].delaiDoubler;
        }
    }
    EXPECT_LE(pire, 0.03);
    EXPECT_GT(pire, 0.029); // the limit held most of the way, not a slower glide
    EXPECT_EQ(l.actuels.delaiDoubler, 1000.0);
    EXPECT_EQ(l.actuels.delaiChorus, 40.0);
    // 1000 samples at 0.03 a sample, then the second stage (20 ms) closing its lag to the snap.
    EXPECT_GT(troncons * TRONCON, 1000 / 0.03);
    EXPECT_LT(troncons * TRONCON, 1000 / 0.03 + 0.4 * ECHANTILLONNAGE);
}

// Switching modes, the weights cross in straight lines of 40 ms; the mode left stops where its
// weight reaches 0, in the rows and in the modes the engine runs.
TEST(Lissage, ModeWeightsCrossInFortyMsAndTheModeLeftStops)
{
    Lisseur l = auRepos();
    bool actifs[4] = {true, true, false, false};
    l.cibles.poidsMode[0] = 0.0;
    l.cibles.poidsMode[1] = 1.0;
    int arret = -1;
    int echantillon = 0;
    while (l.enMouvement() && echantillon < 4 * 1920)
    {
        l.glisser(TRONCON, actifs);
        for (int r = 0; r < TRONCON; ++r, ++echantillon)
        {
            const Lisses& v = l.lisses[r];
            const double attendu = std::min(1.0, (echantillon + 1) / (0.04 * ECHANTILLONNAGE));
            ASSERT_NEAR(v.poidsMode[1], attendu, 1e-9) << "sample " << echantillon;
            ASSERT_NEAR(v.poidsMode[0] + v.poidsMode[1], 1.0, 1e-9) << "sample " << echantillon;
            ASSERT_TRUE(l.actifs[r][1]);
            if (!l.actifs[r][0] && arret < 0) arret = echantillon;
        }
    }
    EXPECT_NEAR(arret, 0.04 * ECHANTILLONNAGE - 1, 1);
    EXPECT_FALSE(actifs[0]);
    EXPECT_TRUE(actifs[1]);
}

// glisser counts the samples that left some value off its target: the rows after them sit at the
// targets, and the next stretch finds nothing moving.
TEST(Lissage, RowsAfterTheMovingSamplesSitAtTheTargets)
{
    Lisseur l = auRepos();
    bool actifs[4] = {true, false, false, false};
    l.cibles.profondeur = 0.9;
    l.cibles.melange = 0.2;
    l.cibles.delaiChorus = 3.0;
    l.cibles.gainVoix[2] = 1.0;
    int bougent = TRONCON;
    int troncons = 0;
    while (bougent == TRONCON && troncons++ < 10000) bougent = l.glisser(TRONCON, actifs);
    ASSERT_LT(bougent, TRONCON);
    for (int r = bougent; r < TRONCON; ++r) EXPECT_TRUE(modulation::memes(l.lisses[r], l.cibles)) << r;
    if (bougent > 0)
    {
        EXPECT_FALSE(modulation::memes(l.lisses[bougent - 1], l.cibles));
    }
    EXPECT_FALSE(l.enMouvement());
}
