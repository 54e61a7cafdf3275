#include "editor/Apparence.h"

#include "editor/Filet.h"
#include "editor/Fond.h"
#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"

namespace kerbane::theme
{
namespace
{
constexpr float LARGEUR_TEXTE = 300.0f; // a tip's lines wrap at this width
constexpr int MARGE_TEXTE = 9;          // between the card's edge and its text
constexpr int ECART = 8;                // between the card and the control it explains

juce::TextLayout mise(const juce::String& texte, juce::Colour couleur)
{
    juce::AttributedString a;
    a.setJustification(juce::Justification::topLeft);
    a.setWordWrap(juce::AttributedString::byWord);
    a.append(texte, police(gabarit::TEXTE_INFOBULLE, false), couleur);
    juce::TextLayout l;
    l.createLayoutWithBalancedLineLengths(a, LARGEUR_TEXTE);
    return l;
}

// The first place that keeps the card inside the window and off the control: right of it, left of
// it, under it, over it; level with the control's middle beside it, centred on the pointer above
// and below.
juce::Rectangle<int> placer(juce::Rectangle<int> carte, juce::Rectangle<int> controle,
                            juce::Point<int> pointeur, juce::Rectangle<int> fenetre, int ecart)
{
    const int w = carte.getWidth(), h = carte.getHeight();
    const int y = controle.getCentreY() - h / 2, x = pointeur.x - w / 2;
    const juce::Rectangle<int> essais[] = {
        {controle.getRight() + ecart, y, w, h},
        {controle.getX() - ecart - w, y, w, h},
        {x, controle.getBottom() + ecart, w, h},
        {x, controle.getY() - ecart - h, w, h},
    };
    for (auto e : essais)
    {
        // Slid along the control's side to stay in the window, never across it.
        const bool cote = e.getY() == y;
        e = cote ? e.withY(juce::jlimit(fenetre.getY(), std::max(fenetre.getY(), fenetre.getBottom() - h),
                                        e.getY()))
                 : e.withX(juce::jlimit(fenetre.getX(), std::max(fenetre.getX(), fenetre.getRight() - w),
                                        e.getX()));
        if (fenetre.contains(e) && !e.intersects(controle)) return e;
    }
    return carte.withPosition(pointeur).constrainedWithin(fenetre);
}
} // namespace

void Apparence::appliquerPalette()
{
    const Palette& c = *paletteActuelle;
    setColourScheme(getLightColourScheme());
    setColour(juce::TooltipWindow::backgroundColourId, c.carte);
    setColour(juce::TooltipWindow::textColourId, c.texte);
    setColour(juce::TooltipWindow::outlineColourId, c.bordCarte);
    setColour(juce::PopupMenu::backgroundColourId, c.carte);
    setColour(juce::PopupMenu::textColourId, c.texte);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, c.survol);
    setColour(juce::PopupMenu::highlightedTextColourId, c.texte);
}

juce::Rectangle<int> Apparence::getTooltipBounds(const juce::String& texte, juce::Point<int> pointeur,
                                                 juce::Rectangle<int> fenetre)
{
    const auto l = mise(texte, findColour(juce::TooltipWindow::textColourId));
    const auto a = [this](float longueur) { return juce::roundToInt(longueur * echelle); };
    const juce::Rectangle<int> carte(a(std::round(l.getWidth()) + 2 * MARGE_TEXTE),
                                     a(std::round(l.getHeight()) + 2 * MARGE_TEXTE));
    const auto controle = controleSous ? controleSous(pointeur) : juce::Rectangle<int>(pointeur, pointeur);
    return placer(carte, controle, pointeur, fenetre, a(ECART)).expanded(a(MARGE_OMBRE));
}

void Apparence::drawTooltip(juce::Graphics& g, const juce::String& texte, int largeur, int hauteur)
{
    g.addTransform(juce::AffineTransform::scale(echelle));
    const auto carte = juce::Rectangle<float>(static_cast<float>(largeur) / echelle,
                                              static_cast<float>(hauteur) / echelle)
                           .reduced(static_cast<float>(MARGE_OMBRE));
    juce::Path forme;
    forme.addRoundedRectangle(carte, gabarit::RAYON_INFOBULLE);
    juce::DropShadow(decor::COULEUR_OMBRE, decor::RAYON_OMBRE, decor::DECALAGE_OMBRE).drawForPath(g, forme);
    g.setColour(findColour(juce::TooltipWindow::backgroundColourId));
    g.fillPath(forme);
    g.setColour(findColour(juce::TooltipWindow::outlineColourId));
    const Filet filet(g);
    g.drawRoundedRectangle(filet.bord(carte), gabarit::RAYON_INFOBULLE, filet.epaisseur());
    mise(texte, findColour(juce::TooltipWindow::textColourId))
        .draw(g, carte.reduced(static_cast<float>(MARGE_TEXTE)));
}
} // namespace kerbane::theme
