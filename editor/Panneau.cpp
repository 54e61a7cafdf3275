// The knob panel's card: its gradient, the glow behind Mix, the separators and the section titles.
#include "editor/ModulationEditor.h"

#include "editor/Bouton.h"
#include "editor/Filet.h"
#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "engine/Parametre.h"

void ModulationEditor::peindrePanneau(juce::Graphics& g, const Palette& c)
{
    const auto z = zoneBoutons.toFloat();
    g.setGradientFill(
        juce::ColourGradient(c.degradeHaut, 0, z.getY(), c.degradeBas, 0, z.getBottom(), false));
    g.fillRoundedRectangle(z, gabarit::RAYON_PANNEAU);

    {
        // The glow behind the Mix knob.
        juce::Graphics::ScopedSaveState etat(g);
        g.reduceClipRegion(zoneBoutons);
        const juce::Point<float> centre{static_cast<float>(mix->getX()) +
                                            static_cast<float>(mix->getWidth()) * 0.5f,
                                        static_cast<float>(mix->getY()) + 96.0f};
        g.setGradientFill(juce::ColourGradient(c.accent.withAlpha(static_cast<juce::uint8>(0x14)), centre,
                                               c.accent.withAlpha(static_cast<juce::uint8>(0)),
                                               centre.translated(130.0f, 0.0f), true));
        g.fillEllipse(juce::Rectangle<float>(260.0f, 260.0f).withCentre(centre));
    }

    const Filet filet(g);
    g.setColour(c.bordCarte);
    g.drawRoundedRectangle(filet.bord(z), gabarit::RAYON_PANNEAU, filet.epaisseur());

    // Each strip on whole pixels; the light one of a pair starts where the dark one ends.
    const auto bande = [&g, &filet](juce::Colour couleur, float x, float y, float l, float h)
    {
        if (l <= 0 || h <= 0) return juce::Rectangle<float>();
        const auto r = filet.bande({x, y, l, h});
        g.setColour(couleur);
        g.fillRect(r);
        return r;
    };
    const float yHaut = std::floor(z.getY()) + 1;
    bande(c.lisere, z.getX() + 10, yHaut, z.getWidth() - 20, 1);

    constexpr float marge = gabarit::SEPARATEUR_MARGE;
    const float xs = std::floor(z.getX() + gabarit::SEPARATEUR_X);
    const auto vertical = bande(c.separateur, xs, z.getY() + marge, 1, z.getHeight() - 2 * marge);
    bande(c.separateurClair, vertical.getRight(), z.getY() + marge, 1, z.getHeight() - 2 * marge);

    const float ys = std::floor(z.getY() + gabarit::SEPARATEUR_Y);
    const float x1 = z.getX() + gabarit::RANGEES_X;
    const auto horizontal = bande(c.separateurHorizontal, x1, ys, z.getRight() - 24 - x1, 1);
    bande(c.separateurClair, x1, horizontal.getBottom(), z.getRight() - 24 - x1, 1);

    g.setColour(c.titre);
    g.setFont(espacee(police(gabarit::TEXTE_TITRE_PANNEAU, true)));
    g.drawText(modeAffiche == modulation::doubler ? "LES PRISES" : "LE MOUVEMENT",
               juce::Rectangle<float>(x1, z.getY() + 8, 140, 10), juce::Justification::centredLeft, true);
    g.drawText("LE SON", juce::Rectangle<float>(x1, ys + 5, 140, 10), juce::Justification::centredLeft, true);
}
