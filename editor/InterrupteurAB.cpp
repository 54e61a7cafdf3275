#include "editor/InterrupteurAB.h"

#include "editor/Filet.h"
#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "plugin/ModulationProcessor.h"

ModulationEditor::InterrupteurAB::InterrupteurAB(ModulationProcessor& p) : Commande("ab", false), processeur(p)
{
    setTitle("A | B");
    majEtat();
}

void ModulationEditor::InterrupteurAB::majEtat()
{
    const int actif = processeur.comparaison().actif();
    if (actif == actifAffiche) return;
    actifAffiche = actif;
    setDescription(actif == Comparaison::a ? "A" : "B");
    repaint();
}

void ModulationEditor::InterrupteurAB::mouseUp(const juce::MouseEvent& e)
{
    if (e.x < 0 || e.y < 0 || e.x >= getWidth() || e.y >= getHeight()) return;
    const auto choisi = e.x < getWidth() / 2 ? Comparaison::a : Comparaison::b;
    if (choisi == processeur.comparaison().actif()) return;
    processeur.comparaison().basculer(processeur.arbre());
    majEtat();
    if (surChangement) surChangement();
}

void ModulationEditor::InterrupteurAB::paint(juce::Graphics& g)
{
    // The preset button's pill, the half of the slot heard in the Sync button's "on" look.
    const Palette& p = *paletteActuelle;
    const auto b = getLocalBounds().toFloat().reduced(0.5f);
    const float rayon = b.getHeight() / 2;
    g.setColour(survol ? p.survol : p.carte);
    g.fillRoundedRectangle(b, rayon);
    auto moitie = b.withWidth(b.getWidth() / 2);
    if (actifAffiche == Comparaison::b) moitie.setX(b.getCentreX());
    g.setColour(p.syncActif);
    g.fillRoundedRectangle(moitie.reduced(2.0f), (moitie.getHeight() - 4.0f) / 2);
    g.setColour(p.contour);
    const Filet filet(g, getPosition().toFloat());
    g.drawRoundedRectangle(filet.bord(getLocalBounds().toFloat()), rayon, filet.epaisseur());

    g.setFont(police(gabarit::TEXTE_PASTILLE, true));
    const auto zone = getLocalBounds();
    for (const auto e : {Comparaison::a, Comparaison::b})
    {
        g.setColour(e == actifAffiche ? p.syncActifTexte : p.texteSecondaire);
        g.drawText(e == Comparaison::a ? "A" : "B",
                   e == Comparaison::a ? zone.withWidth(zone.getWidth() / 2)
                                       : zone.withTrimmedLeft(zone.getWidth() / 2),
                   juce::Justification::centred, false);
    }
    g.setColour(p.contour);
    g.fillRect(filet.bande(
        {static_cast<float>(zone.getCentreX()), 5.0f, 1.0f, static_cast<float>(zone.getHeight()) - 10.0f}));
}
