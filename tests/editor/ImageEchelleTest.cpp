// The scaled window's picture against the 1× one: the same features, found in both pictures by
// the same detectors, lie at scale × their 1× positions, within a physical pixel; and its
// one-pixel lines keep a physical pixel of their own. For the window at that size and for the
// 1× window painted through the scale (the renderer's picture).
#include "editor/Bouton.h"
#include "tests/editor/Fenetre.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using essai::Fenetre;

namespace
{
float luminance(juce::Colour c)
{
    return 0.2126f * c.getFloatRed() + 0.7152f * c.getFloatGreen() + 0.0722f * c.getFloatBlue();
}

// The window at scale `s`, as its own pixels: round(1080 s) × round(732 s).
juce::Image fenetreA(Fenetre& f, double s)
{
    f.editeur->choisirEchelle(s);
    f.editeur->rafraichir();
    return f.editeur->createComponentSnapshot(f.editeur->getLocalBounds(), true, 1.0f);
}

// A feature's position in the picture's pixels, pixel i spanning [i, i + 1).
struct Repere
{
    std::string nom;
    double position;
    bool texte = false;
};

// Where a scan line crosses mid-grey, between the dark decoration and a light card: the edges
// of the cards it meets, each to a fraction of a pixel.
void bords(const juce::Image& im, bool horizontale, int ligne, const std::string& nom,
           std::vector<Repere>& sortie)
{
    const int n = horizontale ? im.getWidth() : im.getHeight();
    const auto lum = [&](int i)
    { return luminance(horizontale ? im.getPixelAt(i, ligne) : im.getPixelAt(ligne, i)) - 0.5f; };
    int k = 0;
    for (int i = 0; i + 1 < n; ++i)
    {
        const float a = lum(i), b = lum(i + 1);
        if ((a < 0) != (b < 0))
            sortie.push_back({nom + " edge " + std::to_string(k++), i + 0.5 + a / (a - b)});
    }
}

// Where a shape sits in an area, along both axes: the centre of a weight that grows with the ink
// a pixel holds (so that smoothed edges count for what they cover), and for a text also the
// points below which 5 % and 95 % of its ink lies.
void tache(const juce::Image& im, juce::Rectangle<int> zone, const std::function<float(juce::Colour)>& poids,
           const std::string& nom, bool texte, std::vector<Repere>& sortie)
{
    zone = zone.getIntersection(im.getBounds());
    std::vector<double> colonnes(static_cast<size_t>(zone.getWidth())),
        rangees(static_cast<size_t>(zone.getHeight()));
    for (int y = 0; y < zone.getHeight(); ++y)
        for (int x = 0; x < zone.getWidth(); ++x)
        {
            const double w = poids(im.getPixelAt(zone.getX() + x, zone.getY() + y));
            colonnes[static_cast<size_t>(x)] += w;
            rangees[static_cast<size_t>(y)] += w;
        }
    const auto axe = [&](const std::vector<double>& profil, int origine, const std::string& quoi)
    {
        double total = 0, moment = 0;
        for (size_t i = 0; i < profil.size(); ++i)
        {
            total += profil[i];
            moment += profil[i] * (static_cast<double>(i) + 0.5);
        }
        if (total <= 0)
        {
            sortie.push_back({nom + " " + quoi + " (nothing found)", -1e9, texte});
            return;
        }
        sortie.push_back({nom + " " + quoi + " centre", origine + moment / total, texte});
        // A text line's extent; a knob's is its thin ticks', too faint at 0.75 to place.
        if (!texte) return;
        for (const double q : {0.05, 0.95})
        {
            double cumul = 0;
            for (size_t i = 0; i < profil.size(); ++i)
            {
                if (cumul + profil[i] >= q * total)
                {
                    sortie.push_back({nom + " " + quoi + (q < 0.5 ? " start" : " end"),
                                      origine + static_cast<double>(i) + (q * total - cumul) / profil[i],
                                      texte});
                    break;
                }
                cumul += profil[i];
            }
        }
    };
    axe(colonnes, zone.getX(), "x");
    axe(rangees, zone.getY(), "y");
}

float lumineux(juce::Colour c)
{
    return juce::jmax(0.0f, luminance(c) - 0.12f);
}
float fonce(juce::Colour c)
{
    return juce::jmax(0.0f, 0.95f - luminance(c));
}
float colore(juce::Colour c)
{
    const float r = c.getFloatRed(), v = c.getFloatGreen(), b = c.getFloatBlue();
    return juce::jmax(0.0f, juce::jmax(r, v, b) - juce::jmin(r, v, b) - 0.04f);
}

// Everything the detectors find in a picture of the window at scale `s`; the areas they look in
// are the 1× ones, scaled.
std::vector<Repere> reperes(const juce::Image& im, double s, const Fenetre& f)
{
    std::vector<Repere> r;
    const auto a = [s](int v) { return juce::roundToInt(v * s); };
    const auto zone = [s](juce::Rectangle<int> z)
    { return (z.toDouble() * s).getSmallestIntegerContainer(); };
    // Across the mode cards, the display and the knob panel, clear of their texts and controls.
    bords(im, true, a(110), "mode cards row", r);
    bords(im, true, a(345), "display row", r);
    bords(im, true, a(652), "panel row", r);
    bords(im, false, a(1052), "right column", r);
    // The knobs of the mode, each in its own area.
    for (const char* id :
         {"mix", "rate", "depth", "voix", "delaiChorus", "largeur", "coupeHaut", "coupeBas", "sortie"})
        tache(im, zone(f.enfant(id).getBounds()), colore, std::string("knob ") + id, false, r);
    // Text lines: the subtitle and the status line, light on the dark bands; a card's name, the
    // panel's and the display's titles, dark on light.
    tache(im, zone({156, 14, 306, 32}), lumineux, "subtitle", true, r);
    tache(im, zone({16, 673, 320, 12}), lumineux, "status line", true, r);
    tache(im, zone({336, 66, 110, 20}), fonce, "card name", true, r);
    tache(im, zone({310, 370, 110, 14}), fonce, "panel title", true, r);
    tache(im, zone({700, 130, 70, 16}), fonce, "display title", true, r);
    return r;
}

// A one-pixel line across a scan line, between two points of it (1x pixels), and a point of the
// light fill beside it.
struct Trait
{
    const char* nom;
    bool horizontale; // the scan runs along x
    int ligne, de, a, fond;
};
const Trait TRAITS[] = {
    {"the panel's vertical separator", true, 500, 290, 295, 284},
    {"the panel's horizontal separator", false, 700, 522, 527, 517},
    {"the display's separator", true, 240, 690, 695, 684},
    {"the panel's top border", false, 700, 364, 366, 372},
    {"the display's top border", false, 1000, 124, 126, 130},
    {"a mode card's top border", false, 500, 56, 58, 62},
    {"a grid line of the display", false, 400, 174, 181, 170},
    {"the Sync button's top border", false, 396, 501, 505, 497},
};

// How much darker than its fill the line's darkest pixel is.
float contraste(const juce::Image& im, double s, const Trait& t)
{
    const auto px = [&](int le_long, int ligne)
    { return luminance(t.horizontale ? im.getPixelAt(le_long, ligne) : im.getPixelAt(ligne, le_long)); };
    const int ligne = static_cast<int>(std::floor((t.ligne + 0.5) * s));
    float plusSombre = 1.0f;
    for (int i = static_cast<int>(std::floor(t.de * s)); i < static_cast<int>(std::ceil(t.a * s)); ++i)
        plusSombre = std::min(plusSombre, px(i, ligne));
    return px(static_cast<int>(std::floor((t.fond + 0.5) * s)), ligne) - plusSombre;
}
} // namespace

TEST(ImageEchelle, TheScaledWindowIsThe1xLayoutScaled)
{
    Fenetre f;
    f.laisserTourner();
    const auto un = fenetreA(f, 1.0);
    const auto reference = reperes(un, 1.0, f);
    // The window at that size, and the 1x window painted through the scale, as the renderer's
    // picture is.
    const struct
    {
        const char* nom;
        std::function<juce::Image(double)> capture;
    } voies[] = {{"the window", [&](double s) { return fenetreA(f, s); }},
                 {"the 1x window painted", [&](double s)
                  {
                      fenetreA(f, 1.0);
                      return f.editeur->createComponentSnapshot(f.editeur->getLocalBounds(), true,
                                                                static_cast<float>(s));
                  }}};
    for (const auto& voie : voies)
        for (const double s : {0.75, 1.5, 2.0})
        {
            const auto image = voie.capture(s);
            const auto ou = voie.nom + juce::String(" at ") + juce::String(s);
            ASSERT_EQ(image.getWidth(), juce::roundToInt(1080 * s)) << ou;
            ASSERT_EQ(image.getHeight(), juce::roundToInt(732 * s)) << ou;
            const auto trouves = reperes(image, s, f);
            EXPECT_EQ(trouves.size(), reference.size()) << ou;
            for (const auto& attendu : reference)
            {
                const auto t = std::find_if(trouves.begin(), trouves.end(),
                                            [&](const Repere& r) { return r.nom == attendu.nom; });
                if (t == trouves.end())
                {
                    ADD_FAILURE() << attendu.nom << " not found, " << ou;
                    continue;
                }
                // A text at 1x is drawn from the framework's glyph cache on a whole pixel row, at
                // any other scale as outlines: its 1x position is itself only good to half a pixel.
                const double tolerance = attendu.texte ? 1.0 + 0.5 * s : 1.0;
                EXPECT_NEAR(t->position, s * attendu.position, tolerance) << attendu.nom << ", " << ou;
            }
            // A one-pixel line keeps at least one physical pixel at its full colour, not a faint
            // smear over two.
            for (const auto& t : TRAITS)
            {
                const float plein = contraste(un, 1.0, t);
                ASSERT_GT(plein, 0.05f) << t.nom << " at 1x";
                EXPECT_GT(contraste(image, s, t), 0.85f * plein) << t.nom << ", " << ou;
            }
        }
}
