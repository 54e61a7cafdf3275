#include "editor/TailleFenetre.h"

#include "editor/Gabarit.h"

namespace tailleFenetre
{
double limitee(double e)
{
    return juce::jlimit(MINIMUM, MAXIMUM, std::isfinite(e) ? e : 1.0);
}

juce::Point<int> taille(double e)
{
    const int largeur = juce::roundToInt(gabarit::LARGEUR * limitee(e));
    return {largeur, juce::roundToInt(gabarit::HAUTEUR * static_cast<double>(largeur) / gabarit::LARGEUR)};
}

double pour(int largeur, int hauteur)
{
    return limitee(std::min(static_cast<double>(largeur) / gabarit::LARGEUR,
                            static_cast<double>(hauteur) / gabarit::HAUTEUR));
}

bool juste(int largeur, int hauteur)
{
    return taille(static_cast<double>(largeur) / gabarit::LARGEUR) == juce::Point<int>(largeur, hauteur);
}

Contrainte::Contrainte()
{
    const auto petite = taille(MINIMUM), grande = taille(MAXIMUM);
    setSizeLimits(petite.x, petite.y, grande.x, grande.y);
    setFixedAspectRatio(static_cast<double>(gabarit::LARGEUR) / gabarit::HAUTEUR);
}

void Contrainte::checkBounds(juce::Rectangle<int>& zone, const juce::Rectangle<int>& precedente,
                             const juce::Rectangle<int>& limites, bool haut, bool gauche, bool bas, bool droite)
{
    juce::ComponentBoundsConstrainer::checkBounds(zone, precedente, limites, haut, gauche, bas, droite);
    const auto t = taille(static_cast<double>(zone.getWidth()) / gabarit::LARGEUR);
    // Dragged from the top or the left, the opposite corner stays put.
    zone = juce::Rectangle<int>(gauche ? zone.getRight() - t.x : zone.getX(), haut ? zone.getBottom() - t.y : zone.getY(),
                                t.x, t.y);
}
} // namespace tailleFenetre
