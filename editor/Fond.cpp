#include "editor/Fond.h"

#include <array>
#include <cmath>
#include <vector>

namespace kerbane::decor
{

namespace
{

// One pass of a box blur of half-width h along a line of n values `pas` apart, zero outside.
void boite(juce::uint8* ligne, int n, int pas, int h, std::vector<int>& tampon)
{
    tampon.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) tampon[static_cast<size_t>(i)] = ligne[i * pas];
    const int largeur = 2 * h + 1;
    int somme = 0;
    for (int i = 0; i < std::min(h, n); ++i) somme += tampon[static_cast<size_t>(i)];
    for (int i = 0; i < n; ++i)
    {
        if (i + h < n) somme += tampon[static_cast<size_t>(i + h)];
        if (i - h - 1 >= 0) somme -= tampon[static_cast<size_t>(i - h - 1)];
        ligne[i * pas] = static_cast<juce::uint8>((somme + largeur / 2) / largeur);
    }
}

// The half-widths of three box blurs whose sum is a Gaussian of the given variance.
std::array<int, 3> boites(double variance)
{
    int basse = static_cast<int>(std::floor(std::sqrt(4.0 * variance + 1.0)));
    if (basse % 2 == 0) --basse;
    const int haute = basse + 2;
    const long m =
        std::lround((12.0 * variance - 3.0 * basse * basse - 12.0 * basse - 9.0) / (-4.0 * basse - 4.0));
    std::array<int, 3> demi{};
    for (int i = 0; i < 3; ++i) demi[static_cast<size_t>(i)] = ((i < m ? basse : haute) - 1) / 2;
    return demi;
}

// The framework's drop shadow of a path, drawn at `echelle` pixels per unit: its blur runs 2r
// passes of a [1 2 1] / 4 kernel, a Gaussian of variance r units², which three box blurs match at
// a few operations per pixel instead of 4r, and at the device's own resolution.
juce::Image masqueOmbre(const juce::Path& chemin, juce::Rectangle<int> zone, float echelle)
{
    juce::Image masque(juce::Image::SingleChannel, zone.getWidth(), zone.getHeight(), true);
    {
        juce::Graphics g(masque);
        g.setColour(juce::Colours::white);
        g.fillPath(chemin,
                   juce::AffineTransform::scale(echelle).translated(
                       static_cast<float>(DECALAGE_OMBRE.x) * echelle - static_cast<float>(zone.getX()),
                       static_cast<float>(DECALAGE_OMBRE.y) * echelle - static_cast<float>(zone.getY())));
    }
    const juce::Image::BitmapData bm(masque, juce::Image::BitmapData::readWrite);
    std::vector<int> tampon;
    for (const int h : boites(RAYON_OMBRE * static_cast<double>(echelle) * echelle))
    {
        for (int y = 0; y < bm.height; ++y) boite(bm.getLinePointer(y), bm.width, bm.pixelStride, h, tampon);
        for (int x = 0; x < bm.width; ++x)
            boite(bm.getPixelPointer(x, 0), bm.height, bm.lineStride, h, tampon);
    }
    return masque;
}
} // namespace

Fond::Fond(const void* d, std::size_t t) : donnees(d), taille(t) {}

void Fond::peindre(juce::Graphics& g, int largeur, int hauteur)
{
    // Rendered at the pixels it lands on, below 1 too: a cache at another size would be resampled
    // by every paint.
    const float physique = g.getInternalContext().getPhysicalPixelScaleFactor();
    const float s = physique > 0.0f ? physique : 1.0f;
    const int cibleL = juce::roundToInt(static_cast<float>(largeur) * s);
    const int cibleH = juce::roundToInt(static_cast<float>(hauteur) * s);
    if (cibleL < 1 || cibleH < 1) return;

    if (!cache.isValid() || cache.getWidth() != cibleL || cache.getHeight() != cibleH)
        rendre(cibleL, cibleH, s);

    g.setOpacity(1.0f);
    g.drawImageTransformed(
        cache, juce::AffineTransform::scale(static_cast<float>(largeur) / static_cast<float>(cibleL),
                                            static_cast<float>(hauteur) / static_cast<float>(cibleH)));
}

void Fond::rendre(int largeur, int hauteur, float echelle)
{
    if (!image.isValid() && donnees != nullptr && taille > 0)
        image = juce::ImageCache::getFromMemory(donnees, static_cast<int>(taille));

    cache = juce::Image(juce::Image::ARGB, largeur, hauteur, true);
    juce::Graphics g(cache);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    const auto l = static_cast<float>(largeur);
    const auto h = static_cast<float>(hauteur);
    if (image.isValid())
    {
        // Cover the whole target, the excess cut equally on both sides.
        const auto iw = static_cast<float>(image.getWidth());
        const auto ih = static_cast<float>(image.getHeight());
        const float k = std::max(l / iw, h / ih);
        g.drawImageTransformed(
            image, juce::AffineTransform::scale(k).translated((l - iw * k) * 0.5f, (h - ih * k) * 0.5f));
    }
    else
    {
        g.fillAll(juce::Colour(0xFF1A1A22u));
    }

    g.setColour(COULEUR_OMBRE);
    juce::Image precedent;
    juce::Rectangle<float> formePrecedente;
    float rayonPrecedent = -1.0f;
    for (const auto& carte : cartes)
    {
        juce::Path p;
        p.addRoundedRectangle(carte.zone, carte.rayon);
        const auto zone = (p.getBounds() + DECALAGE_OMBRE.toFloat())
                              .expanded(static_cast<float>(RAYON_OMBRE + 1))
                              .transformedBy(juce::AffineTransform::scale(echelle))
                              .getSmallestIntegerContainer();
        // Cards of one size and shape at whole-pixel offsets of each other share their shadow.
        const auto forme = carte.zone.transformedBy(juce::AffineTransform::scale(echelle));
        const auto formeLocale = forme.withPosition(forme.getX() - std::floor(forme.getX()),
                                                    forme.getY() - std::floor(forme.getY()));
        if (!precedent.isValid() || formeLocale != formePrecedente || carte.rayon != rayonPrecedent)
            precedent = masqueOmbre(p, zone, echelle);
        formePrecedente = formeLocale;
        rayonPrecedent = carte.rayon;
        g.drawImageAt(precedent, zone.getX(), zone.getY(), true);
    }
}

} // namespace kerbane::decor
