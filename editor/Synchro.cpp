#include "editor/Synchro.h"

#include "editor/Filet.h"
#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "engine/Tables.h"

namespace
{
const char* const AIDE =
    "Sync : le LFO suit le tempo du morceau — un cycle dure une valeur de note (1/16 … 4 bars, "
    "T = triolet, D = pointé), et chaque cycle démarre avec la mesure. Off : le Rate en Hz (le "
    "bouton).";
// Item numbers start at 1 because the menu reports 0 when it is dismissed.
constexpr int ARRET = 1;    // the menu's "Off" item
constexpr int PREMIERE = 2; // the first note's item
const int derniereNote = static_cast<int>(modulation::NOMS_NOTES.size()) - 1;
} // namespace

ModulationEditor::Synchro::Synchro(juce::RangedAudioParameter& sync, juce::RangedAudioParameter& n)
    : Commande("synchro", true), attacheSync(sync,
                                             [this](float valeur)
                                             {
                                                 actif = valeur > 0.5f;
                                                 repaint();
                                             }),
      attacheNote(n,
                  [this](float valeur)
                  {
                      note = juce::jlimit(0, derniereNote, juce::roundToInt(valeur));
                      repaint();
                  })
{
    setTooltip(juce::String::fromUTF8(AIDE));
    setTitle("Sync");
    attacheSync.sendInitialUpdate();
    attacheNote.sendInitialUpdate();
}

juce::String ModulationEditor::Synchro::libelle() const
{
    // The triangle must stay the last character, since paint cuts one character off and draws its
    // own.
    return juce::String("SYNC : ") + (actif ? modulation::NOMS_NOTES[static_cast<size_t>(note)] : "OFF") +
           juce::String::fromUTF8("  ▾");
}

juce::PopupMenu ModulationEditor::Synchro::menu() const
{
    juce::PopupMenu m;
    m.addItem(ARRET, "Off (le Rate en Hz)", true, !actif);
    m.addSeparator();
    for (int i = 0; i <= derniereNote; ++i)
        m.addItem(PREMIERE + i, juce::String("au tempo : ") + modulation::NOMS_NOTES[static_cast<size_t>(i)],
                  true, actif && i == note);
    return m;
}

// Turns an item number back into parameter values: with PREMIERE at 2, result 9 is note 7. Numbers
// outside the menu's items change nothing.
void ModulationEditor::Synchro::choisir(int resultat)
{
    if (resultat == ARRET)
    {
        attacheSync.setValueAsCompleteGesture(0.0f);
    }
    else if (resultat >= PREMIERE && resultat <= PREMIERE + derniereNote)
    {
        // The note first, so that it is in place when Sync turns on.
        attacheNote.setValueAsCompleteGesture(static_cast<float>(resultat - PREMIERE));
        attacheSync.setValueAsCompleteGesture(1.0f);
    }
}

bool ModulationEditor::Synchro::keyPressed(const juce::KeyPress& touche)
{
    if (touche.getKeyCode() != juce::KeyPress::downKey || touche.getModifiers().isAnyModifierKeyDown())
        return Commande::keyPressed(touche);
    montrerAnneau();
    cliquer();
    return true;
}

void ModulationEditor::Synchro::cliquer()
{
    auto m = menu();
    // A menu takes its own look-and-feel, not its target's: without this, the framework's defaults.
    m.setLookAndFeel(&getLookAndFeel());
    m.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                    [moi = juce::Component::SafePointer<Synchro>(this)](int resultat)
                    {
                        if (moi != nullptr && resultat != 0) moi->choisir(resultat);
                    });
}

void ModulationEditor::Synchro::paint(juce::Graphics& g)
{
    const Palette& p = *paletteActuelle;
    const auto b = juce::Rectangle<float>(0.5f, 0.5f, std::max(0.0f, static_cast<float>(getWidth()) - 1),
                                          std::max(0.0f, static_cast<float>(getHeight()) - 1));
    const float rayon = b.getHeight() / 2;
    g.setColour(actif ? p.syncActif : survol ? p.survol : p.carte);
    g.fillRoundedRectangle(b, rayon);
    g.setColour(actif || anneau() ? p.accent
                : survol          ? p.accent.withAlpha(static_cast<juce::uint8>(0x99))
                                  : p.contour);
    if (anneau())
        g.drawRoundedRectangle(b, rayon, 2.0f);
    else
    {
        const Filet filet(g, getPosition().toFloat());
        g.drawRoundedRectangle(filet.bord(getLocalBounds().toFloat()), rayon, filet.epaisseur());
    }
    // The small down triangle is drawn, not typed: not every default face has the glyph.
    const auto couleur = actif ? p.syncActifTexte : p.texteSecondaire;
    const auto font = espacee(police(gabarit::TEXTE_PILULE, true));
    const auto texte = libelle().dropLastCharacters(1);
    const float largeurLibelle = largeurTexte(font, texte);
    constexpr float triangle = 6.0f;
    const float x = std::round((static_cast<float>(getWidth()) - largeurLibelle - triangle) / 2);
    g.setColour(couleur);
    g.setFont(font);
    g.drawText(texte, juce::Rectangle<float>(x, 0, largeurLibelle + 1, static_cast<float>(getHeight())),
               juce::Justification::centredLeft, true);
    const float cy = static_cast<float>(getHeight()) / 2;
    juce::Path pointe;
    pointe.addTriangle(x + largeurLibelle, cy - 1.5f, x + largeurLibelle + triangle, cy - 1.5f,
                       x + largeurLibelle + triangle / 2, cy + 2.0f);
    g.fillPath(pointe);
}
