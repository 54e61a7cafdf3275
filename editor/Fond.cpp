#include "editor/Fond.h"

namespace kerbane::decor
{

Fond::Fond(const void* d, std::size_t t) : donnees(d), taille(t) {}

void Fond::peindre(juce::Graphics& g, int largeur, int hauteur)
{
    const float physique = g.getInternalContext().getPhysicalPixelScaleFactor();
    const float s = physique > 1.0f ? physique : 1.0f;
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

    g.addTransform(juce::AffineTransform::scale(echelle));
    const juce::DropShadow ombre(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x6B)), 20, {0, 6});
    for (const auto& carte : cartes)
    {
        juce::Path p;
        p.addRoundedRectangle(carte.zone, carte.rayon);
        ombre.drawForPath(g, p);
    }
}

} // namespace kerbane::decor
