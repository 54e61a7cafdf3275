// The engine's output against short renders stored from an earlier build, with each instruction set
// this processor has: faster code must compute the same thing. With ONDEVAL_ECRIRE_REFERENCES=1 in the
// environment the renders are written instead (only ever from a build whose output is known good).
#include "engine/Noyaux.h"
#include "tests/engine/Outils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace essai;
using modulation::Reglages;

namespace
{
// The stored files depend on these three constants: 6000 samples at every third give 2000 stored
// frames, so 4000 floats in stereo and 2000 in mono. After changing one, the references must be
// written again.
constexpr int LONGUEUR = 6000;
constexpr int CHANGEMENT = 3000; // the settings change here, then glide
constexpr int PAS_STOCKE = 3;    // every third sample is stored

// One engine configuration, which corresponds to one stored file.
struct Cas
{
    int mode;
    double echantillonnage;
    bool stereo;
};

std::string nom(const Cas& c)
{
    // The name is built from all three fields, so no two cases share a file: Cas{1, 48000.0,
    // false} ends in /mode1-48000-mono.f32.
    return std::string(ONDEVAL_REFERENCES) + "/mode" + std::to_string(c.mode) + "-" +
           std::to_string(static_cast<int>(c.echantillonnage)) + (c.stereo ? "-stereo" : "-mono") + ".f32";
}

// Tones and white noise (a fixed LCG) on both sides.
Stereo source(double echantillonnage)
{
    Stereo s = sinus(220.0, 0.25, LONGUEUR, echantillonnage, 330.0);
    const Stereo b = sinus(1870.0, 0.1, LONGUEUR, echantillonnage, 2630.0);
    // The seed is local, so every call produces the same noise. Renders could not be compared
    // otherwise.
    std::uint32_t x = 12345u;
    auto bruit = [&x]
    {
        x = x * 1664525u + 1013904223u;
        // The upper 24 bits, divided by 2^23 and shifted down by 1, give a value in [-1, 1), which
        // is then scaled to 0.05. A shifted value of 8388608 gives exactly 0.
        return static_cast<float>((x >> 8) * (1.0 / 8388608.0) - 1.0) * 0.05f;
    };
    for (std::size_t i = 0; i < s.g.size(); ++i)
    {
        // Both sides draw from one sequence, left then right in each frame. Swapping these two
        // lines would change the signal and break the match with the stored files.
        s.g[i] += b.g[i] + bruit();
        s.d[i] += b.d[i] + bruit();
    }
    return s;
}

Stereo rendre(const Cas& c, int bloc)
{
    Reglages avant;
    avant.mode = c.mode;
    avant.rate = 10.0f;
    avant.depth = 70.0f;
    avant.feedback = 80.0f;
    avant.voix = 4;
    avant.detune = 30.0f;
    avant.mix = 60.0f;
    avant.coupeHaut = 9000.0f;
    avant.coupeBas = 120.0f;
    // Copied from avant, so mode, rate, detune and both cut settings stay the same across the
    // change. Feedback also changes sign and the voices drop from 4 to 3.
    Reglages apres = avant;
    apres.depth = 40.0f;
    apres.feedback = -60.0f;
    apres.voix = 3;
    apres.largeur = 60.0f;
    apres.delaiChorus = 14.0f;
    apres.delaiDoubler = 28.0f;
    apres.mix = 80.0f;

    // A new engine for each render, so nothing carries over from the previous block size or
    // instruction set.
    auto m = nouveau(c.echantillonnage);
    Stereo s = source(c.echantillonnage);
    passer(*m, s, avant, apres, CHANGEMENT, bloc, c.stereo);
    return s;
}

std::vector<float> stocke(const Stereo& s, bool stereo)
{
    std::vector<float> v;
    // Stereo frames are interleaved left, right. In mono the right side is left out, since the
    // engine was not given it.
    for (int i = 0; i < LONGUEUR; i += PAS_STOCKE)
    {
        v.push_back(s.g[static_cast<std::size_t>(i)]);
        if (stereo) v.push_back(s.d[static_cast<std::size_t>(i)]);
    }
    return v;
}

class Reference : public ::testing::TestWithParam<Cas>
{
};
} // namespace

TEST_P(Reference, EveryBlockSizeMatchesTheStoredRender)
{
    const Cas c = GetParam();
    const char* ecrire = std::getenv("ONDEVAL_ECRIRE_REFERENCES");
    // Only the exact value 1 selects writing. That branch returns before any comparison, so such a
    // run says nothing about whether the output is right.
    if (ecrire != nullptr && std::string(ecrire) == "1")
    {
        const std::vector<float> v = stocke(rendre(c, 480), c.stereo);
        std::ofstream f(nom(c), std::ios::binary);
        f.write(reinterpret_cast<const char*>(v.data()),
                static_cast<std::streamsize>(v.size() * sizeof(float)));
        ASSERT_TRUE(f.good());
        return;
    }

    std::ifstream f(nom(c), std::ios::binary);
    ASSERT_TRUE(f.good()) << nom(c);
    // Rounds up to match the loop in stocke: (6000 + 2) / 3 = 2000 frames, for samples 0, 3, up to
    // 5997.
    const std::size_t n = (LONGUEUR + PAS_STOCKE - 1) / PAS_STOCKE * (c.stereo ? 2u : 1u);
    std::vector<float> attendu(n);
    f.read(reinterpret_cast<char*>(attendu.data()), static_cast<std::streamsize>(n * sizeof(float)));
    // A file with fewer than n floats fails here, because a short read sets the stream's fail bit.
    ASSERT_TRUE(f.good());

    // Runs the base set first, then the one jeuDisponible reports if it differs, so the list holds
    // one or two sets.
    std::vector<modulation::Jeu> jeux{modulation::Jeu::base};
    if (modulation::jeuDisponible() != modulation::Jeu::base) jeux.push_back(modulation::jeuDisponible());
    for (modulation::Jeu jeu : jeux)
    {
        modulation::imposerJeu(jeu);
        // The split at the settings change adds odd sizes: 37 reaches 2997 and leaves a block of
        // 3, while 4096 becomes two blocks of 3000.
        for (int bloc : {480, 1, 37, 4096})
        {
            const std::vector<float> v = stocke(rendre(c, bloc), c.stereo);
            ASSERT_EQ(v.size(), n);
            double ecart = 0.0;
            for (std::size_t i = 0; i < n; ++i)
                ecart =
                    std::max(ecart, std::fabs(static_cast<double>(v[i]) - static_cast<double>(attendu[i])));
            // For samples of magnitude 1/64 or more, neighbouring floats are further apart than
            // 1e-9, so these must match bit for bit. Only quieter samples have any slack.
            EXPECT_LE(ecart, 1e-9) << "set " << static_cast<int>(jeu) << " bloc " << bloc;
        }
    }
    // Ends the forced choice, so later tests don't run with the last set tried here.
    modulation::imposerJeu(modulation::jeuDisponible());
}

// Modes 0 to 3, each in stereo at three rates and in mono at 48000, make 16 cases. A new case
// needs its reference file written before it can pass.
INSTANTIATE_TEST_SUITE_P(Modes, Reference,
                         ::testing::Values(Cas{0, 44100.0, true}, Cas{0, 48000.0, true},
                                           Cas{0, 96000.0, true}, Cas{0, 48000.0, false},
                                           Cas{1, 44100.0, true}, Cas{1, 48000.0, true},
                                           Cas{1, 96000.0, true}, Cas{1, 48000.0, false},
                                           Cas{2, 44100.0, true}, Cas{2, 48000.0, true},
                                           Cas{2, 96000.0, true}, Cas{2, 48000.0, false},
                                           Cas{3, 44100.0, true}, Cas{3, 48000.0, true},
                                           Cas{3, 96000.0, true}, Cas{3, 48000.0, false}),
                         [](const ::testing::TestParamInfo<Cas>& i)
                         {
                             // Underscores here, unlike the hyphens in the file names, because
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names.
                             return "mode" + std::to_string(i.param.mode) + "_" +
                                    std::to_string(static_cast<int>(i.param.echantillonnage)) +
                                    (i.param.stereo ? "_stereo" : "_mono");
                         });
