#include "editor/Filet.h"

#include <algorithm>
#include <cmath>

Filet::Filet(juce::Graphics& g, juce::Point<float> o)
    : physique(std::max(1.0e-3f, g.getInternalContext().getPhysicalPixelScaleFactor())), origine(o),
      epaisseurLigne(std::max(1.0f, std::round(physique)) / physique),
      entiere(std::abs(physique - std::round(physique)) < 1.0e-4f)
{
}

float Filet::aligne(float v, float decalage) const
{
    return entiere ? v : std::round((v + decalage) * physique) / physique - decalage;
}

juce::Rectangle<float> Filet::bande(juce::Rectangle<float> r) const
{
    if (entiere) return r;
    const float pixel = 1.0f / physique;
    const float x = aligne(r.getX(), origine.x), y = aligne(r.getY(), origine.y);
    const float droite = std::max(aligne(r.getRight(), origine.x), x + pixel);
    const float bas = std::max(aligne(r.getBottom(), origine.y), y + pixel);
    return {x, y, droite - x, bas - y};
}

juce::Rectangle<float> Filet::bord(juce::Rectangle<float> carte) const
{
    if (entiere) return carte.reduced(0.5f);
    const float x = aligne(carte.getX(), origine.x), y = aligne(carte.getY(), origine.y);
    const float l = aligne(carte.getRight(), origine.x) - x, h = aligne(carte.getBottom(), origine.y) - y;
    const float e = epaisseurLigne;
    return {x + e / 2, y + e / 2, std::max(0.0f, l - e), std::max(0.0f, h - e)};
}
