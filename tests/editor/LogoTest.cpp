#include "editor/Logo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using modulation::dessinerLogo;
using modulation::TraceLogo;
using modulation::traceLogo;

namespace
{
// Pure colours that the wordmark (white) and the bars (red to blue, no green) never share.
const juce::Colour blanc(0xFFFFFFFFu), rouge(0xFFFF0000u), bleu(0xFF0000FFu);

juce::Image rendre(float taille, juce::Point<float> p, int largeur, int hauteur, float opacite = 1.0f)
{
    juce::Image image(juce::Image::ARGB, largeur, hauteur, true);
    juce::Graphics g(image);
    dessinerLogo(g, p, taille, blanc, opacite, rouge, bleu);
    return image;
}

// Ink edges to a fraction of a pixel: the outermost touched column (or row) counts by its coverage.
struct Etendue
{
    float gauche = 0, droite = 0, haut = 0, bas = 0;
    bool vide = true;
};

Etendue etendue(const juce::Image& image, const std::function<bool(juce::Colour)>& retenu, int x0 = 0,
                int x1 = -1)
{
    if (x1 < 0) x1 = image.getWidth();
    std::vector<float> colonnes(static_cast<size_t>(image.getWidth()), 0.0f);
    std::vector<float> lignes(static_cast<size_t>(image.getHeight()), 0.0f);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = x0; x < x1; ++x)
        {
            const auto c = image.getPixelAt(x, y);
            if (c.getAlpha() == 0 || !retenu(c)) continue;
            auto& col = colonnes[static_cast<size_t>(x)];
            auto& lig = lignes[static_cast<size_t>(y)];
            col = std::max(col, c.getFloatAlpha());
            lig = std::max(lig, c.getFloatAlpha());
        }
    Etendue e;
    const auto bords = [](const std::vector<float>& profil, float& debut, float& fin)
    {
        int i0 = -1, i1 = -1;
        for (int i = 0; i < static_cast<int>(profil.size()); ++i)
            if (profil[static_cast<size_t>(i)] > 0.0f)
            {
                if (i0 < 0) i0 = i;
                i1 = i;
            }
        if (i0 < 0) return false;
        debut = static_cast<float>(i0 + 1) - profil[static_cast<size_t>(i0)];
        fin = static_cast<float>(i1) + profil[static_cast<size_t>(i1)];
        return true;
    };
    e.vide = !bords(colonnes, e.gauche, e.droite) || !bords(lignes, e.haut, e.bas);
    return e;
}

bool estMot(juce::Colour c) { return c.getGreen() > 0; }
bool estBarre(juce::Colour c) { return c.getGreen() == 0; }

// Box units of the bars and font units of the wordmark, as laid out around p.
struct Attendu
{
    float s, k, debutMot;
};

Attendu attendu(float taille, juce::Point<float> p)
{
    const float s = 1.5f * taille / 80.0f;
    return {s, taille / 750.0f, p.x + 91.0f * s + 0.35f * taille};
}
} // namespace

TEST(TracesLogo, BarRowsFillTheirBoxFromEachTopDownTo90)
{
    const auto& a = traceLogo(TraceLogo::barresA);
    const auto& b = traceLogo(TraceLogo::barresB);
    const float hautsA[9] = {22.096f, 13.517f, 20.744f, 39.544f, 58.904f, 67.483f, 60.256f, 41.456f, 22.096f};
    for (int k = 0; k < 9; ++k)
    {
        SCOPED_TRACE(k);
        const float hautB = 49.5f - 30.0f * std::sin(2.0f * juce::MathConstants<float>::pi * static_cast<float>(k) / 8.0f);
        const float milieu = 4.5f + 10.5f * static_cast<float>(k) + 3.5f;
        for (const auto& [chemin, haut] : {std::pair{&a, hautsA[k]}, std::pair{&b, hautB}})
        {
            // Round top 3.5 above `haut`, round bottom at 90, 7 wide, gaps of 3.5 on both sides.
            EXPECT_TRUE(chemin->contains(milieu, haut - 3.4f));
            EXPECT_FALSE(chemin->contains(milieu, haut - 3.6f));
            EXPECT_TRUE(chemin->contains(milieu, 89.9f));
            EXPECT_FALSE(chemin->contains(milieu, 90.1f));
            EXPECT_TRUE(chemin->contains(milieu - 3.4f, 86.0f));
            EXPECT_TRUE(chemin->contains(milieu + 3.4f, 86.0f));
            EXPECT_FALSE(chemin->contains(milieu - 3.6f, 86.0f));
            EXPECT_FALSE(chemin->contains(milieu + 3.6f, 86.0f));
        }
    }
    for (const auto* chemin : {&a, &b})
    {
        const auto r = chemin->getBounds();
        EXPECT_NEAR(r.getX(), 4.5f, 1e-3f);
        EXPECT_NEAR(r.getRight(), 95.5f, 1e-3f);
        EXPECT_NEAR(r.getBottom(), 90.0f, 1e-3f);
    }
    EXPECT_NEAR(a.getBounds().getY(), 13.517f - 3.5f, 1e-3f);
    EXPECT_NEAR(b.getBounds().getY(), 19.5f - 3.5f, 1e-3f);
}

TEST(TracesLogo, WordmarkSitsOnTheBaselineInItsMetrics)
{
    const auto r = traceLogo(TraceLogo::motLogo).getBounds();
    EXPECT_NEAR(r.getX(), 73.0f, 0.5f);
    EXPECT_NEAR(r.getRight(), 4962.0f, 3.0f);
    // Capitals and ascenders reach 750; round letters overshoot by 16 above and below.
    EXPECT_NEAR(r.getY(), -766.0f, 1.0f);
    EXPECT_NEAR(r.getBottom(), 16.0f, 1.0f);
}

TEST(TracesLogo, WordmarkCountersAreHoles)
{
    // Across the middle of the x-height every letter shows its strokes as separate runs of ink:
    // O 2 (counter between), n 2, d 2, e 1 (its bar), v 2, a 2, l 1. A counter filled by the
    // winding rule would merge runs.
    const auto& mot = traceLogo(TraceLogo::motLogo);
    const float y = -285.0f;
    int runs = 0;
    bool dedans = false;
    for (float x = 0.0f; x < 5100.0f; x += 1.0f)
    {
        const bool encre = mot.contains(x, y);
        if (encre && !dedans) ++runs;
        dedans = encre;
    }
    EXPECT_EQ(runs, 12);
    // The O's own counter, at its centre.
    EXPECT_FALSE(mot.contains(73.0f + 366.0f, -375.0f));
    EXPECT_TRUE(mot.contains(73.0f + 50.0f, -375.0f));
}

TEST(DessinerLogo, PlacesBarsAndWordmarkAtHeaderSize)
{
    const juce::Point<float> p(16.0f, 30.0f);
    const auto image = rendre(15.0f, p, 200, 60);
    const auto barres = etendue(image, estBarre);
    const auto mot = etendue(image, estMot);
    ASSERT_FALSE(barres.vide);
    ASSERT_FALSE(mot.vide);

    const float s = 1.5f * 15.0f / 80.0f;
    EXPECT_NEAR(barres.gauche, 16.0f, 0.3f);
    EXPECT_NEAR(barres.droite, 16.0f + 25.6f, 0.3f);
    EXPECT_NEAR(barres.haut, 30.0f + (13.517f - 3.5f - 50.0f) * s, 0.3f);
    EXPECT_NEAR(barres.bas, 30.0f + 40.0f * s, 0.3f);

    // 5.25 pixels after the bars; ends 4889 font units later.
    EXPECT_NEAR(mot.gauche - barres.droite, 5.25f, 0.4f);
    EXPECT_NEAR(mot.gauche, 46.85f, 0.4f);
    EXPECT_NEAR(mot.droite, 16.0f + 25.6f + 5.25f + (4962.0f - 73.0f) * 15.0f / 750.0f, 0.4f);

    // The last letter, l, stands exactly cap high: from y 22.5 to the baseline at 37.5.
    const auto l = etendue(image, estMot, static_cast<int>(mot.droite) - 2, image.getWidth());
    EXPECT_NEAR(l.haut, 22.5f, 0.3f);
    EXPECT_NEAR(l.bas, 37.5f, 0.3f);
    // The round letters overshoot by a third of a pixel at most.
    EXPECT_NEAR(mot.haut, 22.5f, 0.5f);
    EXPECT_NEAR(mot.bas, 37.5f, 0.5f);
}

TEST(DessinerLogo, DoublingTheSizeDoublesEveryDimension)
{
    const auto petit = rendre(15.0f, {16.0f, 30.0f}, 200, 60);
    const auto grand = rendre(30.0f, {32.0f, 60.0f}, 400, 120);
    for (const auto& [nom, retenu] : {std::pair{"bars", &estBarre}, std::pair{"wordmark", &estMot}})
    {
        SCOPED_TRACE(nom);
        const auto a = etendue(petit, retenu);
        const auto b = etendue(grand, retenu);
        ASSERT_FALSE(a.vide);
        ASSERT_FALSE(b.vide);
        EXPECT_NEAR(b.gauche, 2.0f * a.gauche, 0.5f);
        EXPECT_NEAR(b.droite, 2.0f * a.droite, 0.5f);
        EXPECT_NEAR(b.haut, 2.0f * a.haut, 0.5f);
        EXPECT_NEAR(b.bas, 2.0f * a.bas, 0.5f);
    }
}

TEST(DessinerLogo, BarsRunFromStartColourAtLowerLeftToEndColourAtUpperRight)
{
    // Large enough for whole pixels inside the bars.
    const juce::Point<float> p(10.0f, 80.0f);
    const float taille = 80.0f;
    const auto image = rendre(taille, p, 600, 160);
    const float s = 1.5f * taille / 80.0f;
    const juce::Point<float> debut(p.x, p.y + 40.0f * s), fin(p.x + 91.0f * s, p.y + (13.517f - 3.5f - 50.0f) * s);
    const auto axe = fin - debut;

    int solides = 0, pales = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < static_cast<int>(fin.x); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            const juce::Point<float> centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float t = juce::jlimit(0.0f, 1.0f, (centre - debut).getDotProduct(axe) / axe.getDotProduct(axe));
            if (c.getAlpha() == 255)
            {
                // The solid row: the gradient itself.
                ++solides;
                EXPECT_NEAR(c.getRed(), 255.0f * (1.0f - t), 3.0f) << x << "," << y;
                EXPECT_NEAR(c.getBlue(), 255.0f * t, 3.0f) << x << "," << y;
                EXPECT_EQ(c.getGreen(), 0);
            }
            else if (std::abs(c.getAlpha() - 0.38f * 255.0f) <= 1.5f)
            {
                ++pales;
                EXPECT_NEAR(c.getRed(), 255.0f * (1.0f - t), 6.0f) << x << "," << y;
            }
        }
    // Both rows have broad interiors: the solid one and the faint one above it.
    EXPECT_GT(solides, 400);
    EXPECT_GT(pales, 150);
}

TEST(DessinerLogo, WordmarkTakesTheTextColourAndOpacity)
{
    const juce::Point<float> p(10.0f, 80.0f);
    const float taille = 80.0f;
    const auto a = attendu(taille, p);
    // Inside the l's stem, the last 116 font units, half a cap height above the baseline.
    const int x = static_cast<int>(a.debutMot + (4962.0f - 73.0f - 58.0f) * a.k);
    const int y = static_cast<int>(p.y);
    const struct
    {
        float opacite;
        int alpha;
    } cas[] = {{1.0f, 255}, {0.5f, 128}, {0.0f, 0}};
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.opacite);
        const auto image = rendre(taille, p, 720, 160, c.opacite);
        const auto pixel = image.getPixelAt(x, y);
        EXPECT_NEAR(pixel.getAlpha(), c.alpha, 1);
        // Unpremultiplying a half-covered pixel may lose a level or two.
        if (c.alpha > 0)
        {
            EXPECT_GE(pixel.getRed(), 252);
            EXPECT_GE(pixel.getGreen(), 252);
            EXPECT_GE(pixel.getBlue(), 252);
        }
    }
}
