// The factory presets' table: every value a host could set, every mode, names a host can show,
// and the instrument starting points equal to Auto's rows.
#include "engine/Prereglages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace modulation;
namespace P = modulation::parametre;

namespace
{
// The tables are walked with a plain counter, while arrondir and demiPas are called with the
// parameter enum.
P::Indice indice(std::size_t i)
{
    return static_cast<P::Indice>(i);
}
} // namespace

TEST(Prereglages, EveryValueInsideItsRangeAndOnItsStep)
{
    for (const auto& pr : PREREGLAGES)
        for (std::size_t i = 0; i < P::nombre; ++i)
        {
            const auto& d = PARAMETRES[i];
            const double v = pr.valeurs[i];
            SCOPED_TRACE(std::string(pr.nom) + ", " + d.id);
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(v, d.minimum);
            EXPECT_LE(v, d.maximum);
            // A parameter whose step is zero or less is held to whole units from its minimum.
            const double pas = d.pas > 0 ? d.pas : 1.0;
            // Steps are counted from the minimum, not from zero: with a minimum of 20 and a step
            // of 0.5, the value 21.5 is 3 steps up and passes, while 21.6 gives 3.2 and fails. The
            // tolerance absorbs values that float can't hold exactly.
            const double pasEntiers = (v - d.minimum) / pas;
            EXPECT_NEAR(pasEntiers, std::round(pasEntiers), 1e-4) << v << " is off the step " << pas;
            // What the audio callback makes of it is the value itself.
            EXPECT_NEAR(arrondir(indice(i), pr.valeurs[i]), v, pas * 1e-4);
        }
}

TEST(Prereglages, NamesUniqueAndFitForEveryHostsList)
{
    std::set<std::string> noms;
    for (const auto& pr : PREREGLAGES)
    {
        const std::string nom = pr.nom;
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(noms.insert(nom).second) << nom << " twice";
        EXPECT_FALSE(nom.empty());
        EXPECT_NE(nom, "Default") << "the name of the host's first program";
        // Written as is between quotes in the LV2 manifest, by a build script that splits on ';'.
        EXPECT_EQ(nom.find_first_of("\"\\\n\t;"), std::string::npos) << nom;
        EXPECT_LE(nom.size(), 24u) << nom << ": too long for the window's button";
    }
}

TEST(Prereglages, EveryModeHasSeveralAndNoTwoSoundAlike)
{
    std::array<int, NOMBRE_MODES> parMode{};
    // The mode value is used directly as an index, so it must lie in [0, NOMBRE_MODES) for the
    // count to be valid.
    for (const auto& pr : PREREGLAGES) ++parMode[static_cast<std::size_t>(pr.valeurs[P::mode])];
    for (int m = 0; m < NOMBRE_MODES; ++m)
        EXPECT_GE(parMode[static_cast<std::size_t>(m)], 2) << NOMS_MODES[static_cast<std::size_t>(m)];

    // Each is found by its own values only, and none is the host's default program.
    for (std::size_t k = 0; k < PREREGLAGES.size(); ++k)
    {
        // A lookup gives one index for one set of values, so if two presets held the same values,
        // at least one of them would fail here.
        EXPECT_EQ(prereglageCorrespondant(PREREGLAGES[k].valeurs), static_cast<int>(k)) << PREREGLAGES[k].nom;
        EXPECT_FALSE(memesValeurs(PREREGLAGES[k].valeurs, valeursParDefaut())) << PREREGLAGES[k].nom;
    }
    // -1 is the answer for values that match no preset.
    EXPECT_EQ(prereglageCorrespondant(valeursParDefaut()), -1);
}

TEST(Prereglages, MatchingHoldsWithinHalfAStepOfEachParameter)
{
    const auto& pr = PREREGLAGES.back();
    for (std::size_t i = 0; i < P::nombre; ++i)
    {
        const double demi = demiPas(indice(i));
        SCOPED_TRACE(PARAMETRES[i].id);
        const struct
        {
            double ecart;
            // The offsets stay clear of the exact boundary, where float rounding could decide the
            // result. For a half step of 0.5 they are 0.45 and -0.45, which must still match, then
            // 0.55 and -1, which must not.
            bool garde;
        } cas[] = {{0.9 * demi, true}, {-0.9 * demi, true}, {1.1 * demi, false}, {-2 * demi, false}};
        for (const auto& c : cas)
        {
            // A fresh copy for each case, so that one parameter at a time is off its preset value.
            auto v = pr.valeurs;
            v[i] = static_cast<float>(v[i] + c.ecart);
            EXPECT_EQ(memesValeurs(v, pr.valeurs), c.garde) << c.ecart;
            // For the larger offsets this also requires that the shifted values don't land on
            // another preset.
            EXPECT_EQ(prereglageCorrespondant(v) >= 0, c.garde) << c.ecart;
        }
    }
}

TEST(Prereglages, InstrumentStartingPointsAreAutosRows)
{
    ASSERT_GE(PREREGLAGES.size(), automod::REGLAGES_PROFILS.size() + 6) << "at least six showcase sounds";
    for (std::size_t k = 0; k < automod::REGLAGES_PROFILS.size(); ++k)
    {
        const auto& a = automod::REGLAGES_PROFILS[k];
        const auto& v = PREREGLAGES[k].valeurs;
        SCOPED_TRACE(a.libelle);
        const bool doubler = a.mode == Mode::doubler;
        EXPECT_STREQ(PREREGLAGES[k].nom, a.libelle);
        EXPECT_EQ(v[P::mode], static_cast<float>(a.mode));
        EXPECT_EQ(v[P::voix], static_cast<float>(a.voix));
        EXPECT_EQ(v[P::depth], a.depth);
        EXPECT_EQ(v[P::feedback], a.feedback);
        EXPECT_EQ(v[P::detune], a.detune);
        EXPECT_EQ(v[doubler ? P::delaiDoubler : P::delaiChorus], a.delai);
        EXPECT_EQ(v[doubler ? P::delaiChorus : P::delaiDoubler],
                  defaut(doubler ? P::delaiChorus : P::delaiDoubler));
        EXPECT_EQ(v[P::largeur], a.largeur);
        EXPECT_EQ(v[P::coupeHaut], a.coupeHaut);
        EXPECT_EQ(v[P::coupeBas], a.coupeBas);
        EXPECT_EQ(v[P::sync], 0.0f);
        EXPECT_EQ(v[P::note], defaut(P::note));
        EXPECT_EQ(v[P::rate], a.vitesse > 0 ? static_cast<float>(a.vitesse) : 0.8f);
        EXPECT_EQ(v[P::sortie], 0.0f);
        // Auto's fixed Mix where it has one, and never above what Auto allows.
        if (a.mixFixe > 0)
        {
            EXPECT_EQ(v[P::mix], a.mixFixe);
        }
        EXPECT_GE(v[P::mix], 10.0f);
        EXPECT_LE(v[P::mix], a.mixMax);
    }
}
