#include "editor/BoutonPrereglages.h"

#include "editor/Gabarit.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "engine/Tables.h"
#include "plugin/ModulationProcessor.h"
#include "plugin/Programmes.h"

namespace
{
const char* const AIDE =
    "Préréglages : un point de départ par instrument (ceux qu'Auto choisit) et des sons "
    "qui montrent chaque mode. Le nom reste affiché tant que les réglages sont les siens.";
const char* const AUCUN = "Préréglages";
const char* const DEFAUT = "Réglages par défaut";
constexpr float TRIANGLE = 6.0f;
constexpr float MARGE_TEXTE = 12.0f;
} // namespace

ModulationEditor::BoutonPrereglages::BoutonPrereglages(ModulationProcessor& p)
    : Commande("prereglages", false), processeur(p)
{
    setTooltip(juce::String::fromUTF8(AIDE));
    for (auto* parametre : processeur.getParameters()) parametre->addListener(this);
    handleAsyncUpdate();
}

ModulationEditor::BoutonPrereglages::~BoutonPrereglages()
{
    for (auto* parametre : processeur.getParameters()) parametre->removeListener(this);
    cancelPendingUpdate();
}

void ModulationEditor::BoutonPrereglages::handleAsyncUpdate()
{
    const int k = programmes::correspondant(programmes::actuelles(processeur.arbre()));
    if (k == programme) return;
    programme = k;
    setTitle(libelle()); // what a screen reader says of the button
    repaint();
}

juce::String ModulationEditor::BoutonPrereglages::libelle() const
{
    // At the defaults the window shows the word, not the host's "Default".
    return programme > 0 ? processeur.getProgramName(programme) : juce::String::fromUTF8(AUCUN);
}

juce::PopupMenu ModulationEditor::BoutonPrereglages::menu() const
{
    // Item IDs are the program numbers plus one: 0 is a dismissed menu.
    juce::PopupMenu m;
    for (int mode = 0; mode < modulation::NOMBRE_MODES; ++mode)
    {
        m.addSectionHeader(modulation::NOMS_MODES[static_cast<std::size_t>(mode)]);
        for (int k = 0; k < modulation::NOMBRE_PREREGLAGES; ++k)
        {
            const auto& pr = modulation::PREREGLAGES[static_cast<std::size_t>(k)];
            if (static_cast<int>(pr.valeurs[modulation::parametre::mode]) != mode) continue;
            const int numero = programmes::duPrereglage(k);
            m.addItem(numero + 1, juce::String::fromUTF8(pr.nom), true, numero == programme);
        }
    }
    m.addSeparator();
    m.addItem(1, juce::String::fromUTF8(DEFAUT), true, programme == 0);
    return m;
}

void ModulationEditor::BoutonPrereglages::cliquer()
{
    auto m = menu();
    // A menu takes its own look-and-feel, not its target's: the window's colours are given to it.
    m.setLookAndFeel(&getLookAndFeel());
    m.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                    [moi = juce::Component::SafePointer<BoutonPrereglages>(this)](int resultat)
                    {
                        // One change for the host: every parameter's gesture open together.
                        if (moi != nullptr && resultat > 0) moi->processeur.setCurrentProgram(resultat - 1);
                    });
}

void ModulationEditor::BoutonPrereglages::paint(juce::Graphics& g)
{
    // The Sync button's pill: the "on" look while the settings are a preset.
    const Palette& p = *paletteActuelle;
    const bool actif = programme > 0;
    const auto b = juce::Rectangle<float>(0.5f, 0.5f, std::max(0.0f, static_cast<float>(getWidth()) - 1),
                                          std::max(0.0f, static_cast<float>(getHeight()) - 1));
    const float rayon = b.getHeight() / 2;
    g.setColour(actif ? p.syncActif : survol ? p.survol : p.carte);
    g.fillRoundedRectangle(b, rayon);
    g.setColour(actif ? p.accent : survol ? p.accent.withAlpha(static_cast<juce::uint8>(0x99)) : p.contour);
    g.drawRoundedRectangle(b, rayon, 1.0f);

    const auto font = espacee(police(gabarit::TEXTE_PILULE, true));
    const auto texte = libelle() + "  ";
    const float place = std::max(0.0f, static_cast<float>(getWidth()) - 2 * MARGE_TEXTE - TRIANGLE);
    const float largeur = std::min(place, largeurTexte(font, texte));
    const float x = std::round((static_cast<float>(getWidth()) - largeur - TRIANGLE) / 2);
    g.setColour(actif ? p.syncActifTexte : p.texteSecondaire);
    g.setFont(font);
    g.drawText(texte, juce::Rectangle<float>(x, 0, largeur + 1, static_cast<float>(getHeight())),
               juce::Justification::centredLeft, true);
    const float cy = static_cast<float>(getHeight()) / 2;
    juce::Path pointe;
    pointe.addTriangle(x + largeur, cy - 1.5f, x + largeur + TRIANGLE, cy - 1.5f, x + largeur + TRIANGLE / 2,
                       cy + 2.0f);
    g.fillPath(pointe);
}
