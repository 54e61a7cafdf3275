#include "editor/Pastille.h"

#include "editor/Filet.h"
#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"

ModulationEditor::Pastille::Pastille(const char* id, const juce::String& texte, const juce::String& aide)
    : Commande(id, false), leTexte(texte)
{
    setTitle(texte);
    setTooltip(aide);
}

void ModulationEditor::Pastille::changerTexte(const juce::String& nouveau)
{
    if (nouveau == leTexte) return;
    leTexte = nouveau;
    setTitle(nouveau);
    repaint();
}

void ModulationEditor::Pastille::cliquer()
{
    if (surClic) surClic();
}

void ModulationEditor::Pastille::paint(juce::Graphics& g)
{
    // The preset button's pill, idle.
    const Palette& p = *paletteActuelle;
    const auto b = getLocalBounds().toFloat().reduced(0.5f);
    const float rayon = b.getHeight() / 2;
    g.setColour(survol ? p.survol : p.carte);
    g.fillRoundedRectangle(b, rayon);
    g.setColour(survol ? p.accent.withAlpha(static_cast<juce::uint8>(0x99)) : p.contour);
    const Filet filet(g, getPosition().toFloat());
    g.drawRoundedRectangle(filet.bord(getLocalBounds().toFloat()), rayon, filet.epaisseur());
    g.setColour(p.texteSecondaire);
    if (fleche != 0)
    {
        const auto c = b.getCentre();
        const float d = gabarit::TEXTE_PASTILLE / 3, s = static_cast<float>(fleche);
        juce::Path pointe;
        pointe.addTriangle(c.x + s * d, c.y, c.x - s * d, c.y - d, c.x - s * d, c.y + d);
        g.fillPath(pointe);
        return;
    }
    g.setFont(police(gabarit::TEXTE_PASTILLE, true));
    g.drawText(leTexte, getLocalBounds(), juce::Justification::centred, true);
}
