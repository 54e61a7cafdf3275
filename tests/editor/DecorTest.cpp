#include "assets/DecorClair.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{
int octet(std::size_t i) { return decorclair::donnees[i]; }
int mot16(std::size_t i) { return (octet(i) << 8) | octet(i + 1); }

float luminance(juce::Colour c)
{
    return 0.2126f * c.getFloatRed() + 0.7152f * c.getFloatGreen() + 0.0722f * c.getFloatBlue();
}

const juce::Image& decor()
{
    static const auto image = juce::ImageFileFormat::loadFrom(decorclair::donnees, decorclair::taille);
    return image;
}

// Mean luminance of rows [y0, y1), every fourth pixel.
float moyenne(int y0, int y1)
{
    double somme = 0.0;
    int n = 0;
    for (int y = y0; y < y1; y += 4)
        for (int x = 0; x < decor().getWidth(); x += 4)
        {
            somme += luminance(decor().getPixelAt(x, y));
            ++n;
        }
    return static_cast<float>(somme / n);
}
} // namespace

TEST(Decor, IsABaselineJpegOfThreeComponentsAtTwiceTheWindow)
{
    ASSERT_GT(decorclair::taille, 4u);
    EXPECT_EQ(octet(0), 0xFF);
    EXPECT_EQ(octet(1), 0xD8);

    // Walk the marker segments up to the start of the scan and note the frame type.
    std::vector<int> trames;
    std::size_t i = 2;
    std::size_t sof = 0;
    while (i + 4 <= decorclair::taille && octet(i) == 0xFF && octet(i + 1) != 0xDA)
    {
        const int marqueur = octet(i + 1);
        if (marqueur >= 0xC0 && marqueur <= 0xCF && marqueur != 0xC4 && marqueur != 0xC8 && marqueur != 0xCC)
        {
            trames.push_back(marqueur);
            sof = i;
        }
        i += 2 + static_cast<std::size_t>(mot16(i + 2));
    }
    ASSERT_LT(i + 1, decorclair::taille);
    EXPECT_EQ(octet(i + 1), 0xDA) << "segments do not lead to a scan";
    ASSERT_EQ(trames, std::vector<int>{0xC0}) << "one baseline frame, not progressive (0xC2)";
    // SOF0: length, precision, height, width, components.
    EXPECT_EQ(octet(sof + 4), 8);
    EXPECT_EQ(mot16(sof + 5), 1464);
    EXPECT_EQ(mot16(sof + 7), 2160);
    EXPECT_EQ(octet(sof + 9), 3);

    ASSERT_TRUE(decor().isValid());
    EXPECT_EQ(decor().getWidth(), 2160);
    EXPECT_EQ(decor().getHeight(), 1464);
}

TEST(Decor, HeaderAndStatusBandsAreDarkerThanTheMiddle)
{
    ASSERT_TRUE(decor().isValid());
    // The header is 60 pixels high at 1x, the status line 670 to 688: here at 2x.
    const float haut = moyenne(0, 100);
    const float bas = moyenne(1340, 1464);
    const float milieu = moyenne(400, 1000);
    EXPECT_LT(haut, 0.6f * milieu);
    EXPECT_LT(bas, 0.6f * milieu);
    // Dark enough behind light text.
    EXPECT_LT(haut, 0.12f);
    EXPECT_LT(bas, 0.12f);
}

TEST(Decor, ThinStrandsInIndigoAndMintCrossTheGround)
{
    ASSERT_TRUE(decor().isValid());
    // A strand pixel stands well above the median of the 81 pixels of its column around it.
    int indigo = 0, menthe = 0, colonnesAvecBrin = 0;
    std::vector<int> traversees; // lengths of the runs of strand pixels down a column
    const int pas = 24;
    for (int x = 4; x < decor().getWidth(); x += pas)
    {
        bool brin = false;
        int suite = 0;
        std::vector<float> colonne;
        for (int y = 0; y < decor().getHeight(); ++y) colonne.push_back(luminance(decor().getPixelAt(x, y)));
        for (int y = 200; y < 1260; ++y)
        {
            std::vector<float> voisins(colonne.begin() + y - 40, colonne.begin() + y + 41);
            std::nth_element(voisins.begin(), voisins.begin() + 40, voisins.end());
            if (colonne[static_cast<std::size_t>(y)] < voisins[40] + 0.15f)
            {
                if (suite > 0) traversees.push_back(suite);
                suite = 0;
                continue;
            }
            brin = true;
            ++suite;
            const auto c = decor().getPixelAt(x, y);
            const int r = c.getRed(), v = c.getGreen(), b = c.getBlue();
            if (b > v + 40 && b > r + 20) ++indigo;
            if (v > r + 40 && v + 10 >= b) ++menthe;
        }
        if (brin) ++colonnesAvecBrin;
    }
    const int colonnes = (decor().getWidth() - 4 + pas - 1) / pas;
    // Strands run across the whole width, and both hues appear.
    EXPECT_GE(colonnesAvecBrin, colonnes * 9 / 10);
    EXPECT_GT(indigo, 100);
    EXPECT_GT(menthe, 100);
    // Thin: a typical crossing of a strand is a few pixels.
    ASSERT_FALSE(traversees.empty());
    const auto milieu = traversees.begin() + static_cast<std::ptrdiff_t>(traversees.size() / 2);
    std::nth_element(traversees.begin(), milieu, traversees.end());
    EXPECT_LE(*milieu, 4);
}
