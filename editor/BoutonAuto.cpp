#include "editor/BoutonAuto.h"

#include "editor/Filet.h"
#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "plugin/ModulationProcessor.h"

#include <cmath>

namespace
{
using Auto = kerbane::autoreglage::Auto;
constexpr float SECONDES_ECOUTE = 6.0f;

// Takes a level from 0 to 1: 0.55 gives 140 out of 255. The clamp comes before the cast, because a
// value over 255 would wrap round in eight bits.
juce::Colour alphaDe(juce::Colour c, double niveau)
{
    return c.withAlpha(static_cast<juce::uint8>(juce::jlimit(0, 255, juce::roundToInt(niveau * 255.0))));
}

// The two states whose picture moves with time: majEtat repaints on each call in them, and paint
// gives them the pulse.
bool anime(int etat)
{
    return etat == Auto::ecoute || etat == Auto::calcul;
}
} // namespace

ModulationEditor::BoutonAuto::BoutonAuto(ModulationProcessor& p) : Commande("auto", true), processeur(p)
{
    setTitle("Auto");
}

float ModulationEditor::BoutonAuto::fraction() const
{
    auto& a = processeur.autoReglage();
    const int longueur = a.longueurCapture();
    // A length under 1 gives 0 rather than a division by zero. The result has no upper limit here:
    // majEtat handles a remainder of zero or less, and paint clamps the bar.
    return longueur < 1 ? 0.0f : static_cast<float>(a.ecrits.load()) / static_cast<float>(longueur);
}

void ModulationEditor::BoutonAuto::majEtat()
{
    auto& a = processeur.autoReglage();
    const int s = a.etat.load();
    juce::String texte("AUTO");
    if (s == Auto::applique)
        texte = "ANNULER L'AUTO";
    else if (s == Auto::calcul)
        texte = juce::String::fromUTF8("CALCUL…");
    else if (s == Auto::ecoute)
    {
        // Rounded up, so the countdown starts at 6 and still says 1 with 90% captured (0.1 × 6 =
        // 0.6). It reaches 0 only once the capture is full, and the label then says CALCUL… even
        // if the state is still ecoute.
        const int restant = static_cast<int>(std::ceil((1.0f - fraction()) * SECONDES_ECOUTE));
        if (restant <= 0)
            texte = juce::String::fromUTF8("CALCUL…");
        else if (a.ecrits.load() == 0)
            texte = juce::String::fromUTF8("LANCE LA LECTURE…");
        else
            texte = juce::String::fromUTF8("ÉCOUTE… ") + juce::String(restant) + " s";
    }

    const int s2 = a.etat.load();
    const float f2 = fraction();
    // Progress has to move by more than 0.004 to count as a change by itself. The bar does not
    // depend on this, as it is drawn only while listening, when each call repaints.
    const bool change = texte != libelle || s2 != etatAffiche || std::abs(f2 - progression) > 0.004f;
    libelle = texte;
    etatAffiche = s2;
    progression = f2;
    if (change || anime(s2)) repaint();
}

// The order matters: the controller changes first, then the copies, so that surChangement finds
// the new label and progress. It may be unset, and calling an empty std::function throws.
void ModulationEditor::BoutonAuto::cliquer()
{
    processeur.autoReglage().cliquer();
    majEtat();
    if (surChangement) surChangement();
}

void ModulationEditor::BoutonAuto::paint(juce::Graphics& g)
{
    const Palette& p = *paletteActuelle;
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const juce::Rectangle<float> corps(0.5f, 0.5f, std::max(0.0f, w - 1), std::max(0.0f, h - 1));
    const double pouls = anime(etatAffiche)
                             ? 0.5 * std::sin(6.0 * juce::Time::getMillisecondCounterHiRes() / 1000.0) + 0.5
                             : 0.0;

    if (etatAffiche == Auto::applique)
    {
        g.setGradientFill(
            juce::ColourGradient(p.autoMenthe, 0.5f, 0.5f, p.autoIndigo, w - 0.5f, h - 0.5f, false));
        g.fillRoundedRectangle(corps, gabarit::RAYON_AUTO);
        if (survol)
        {
            g.setColour(p.autoReflet);
            g.fillRoundedRectangle(corps, gabarit::RAYON_AUTO);
        }
    }
    else
    {
        g.setColour(survol ? p.survol : p.carte);
        g.fillRoundedRectangle(corps, gabarit::RAYON_AUTO);
        if (etatAffiche == Auto::echec)
            g.setColour(p.ambre.withAlpha(static_cast<juce::uint8>(0xCC)));
        else
            g.setColour(alphaDe(p.accent, anime(etatAffiche) ? 0.4 * pouls + 0.55 : 0.7));
        const Filet filet(g, getPosition().toFloat());
        g.drawRoundedRectangle(filet.bord(getLocalBounds().toFloat()), gabarit::RAYON_AUTO,
                               filet.epaisseur());
    }

    const juce::Point<float> centre{18.5f, (h - 1) / 2 + 0.5f};
    if (anime(etatAffiche))
    {
        g.setColour(alphaDe(p.accent, 0.25 * pouls + 0.15));
        g.fillEllipse(juce::Rectangle<float>(18, 18).withCentre(centre));
    }
    g.setColour(etatAffiche == Auto::applique ? p.autoNuit
                : anime(etatAffiche) ? p.accent.interpolatedWith(p.accentMenthe2, static_cast<float>(pouls))
                                     : p.gris);
    g.fillEllipse(juce::Rectangle<float>(9, 9).withCentre(centre));

    g.setColour(etatAffiche == Auto::applique ? p.autoNuit : p.texte);
    g.setFont(espacee(police(gabarit::TEXTE_AUTO, true)));
    g.drawFittedText(libelle, {34, 0, std::max(0, getWidth() - 43), getHeight() - 1},
                     juce::Justification::centred, 1, 0.8f);

    if (etatAffiche == Auto::ecoute)
    {
        const juce::Rectangle<float> piste(34.5f, h - 6.5f, w - 45, 2.5f);
        g.setColour(p.contour);
        g.fillRoundedRectangle(piste, 1.2f);
        g.setColour(p.accent);
        g.fillRoundedRectangle(
            piste.withWidth(std::max(0.0f, (w - 45) * juce::jlimit(0.0f, 1.0f, progression))), 1.2f);
    }

    if (anneau())
    {
        g.setColour(etatAffiche == Auto::applique ? p.autoNuit : p.accent);
        g.drawRoundedRectangle(corps.reduced(0.5f), gabarit::RAYON_AUTO, 2.0f);
    }
}
