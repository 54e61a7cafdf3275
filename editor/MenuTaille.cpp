// The window's size: the scale a new window opens at and the header's size menu.
#include "editor/EchelleBureau.h"
#include "editor/Gabarit.h"
#include "editor/ModulationEditor.h"
#include "plugin/ModulationProcessor.h"

namespace
{
// Room left around the window on the screen's work area for a host's or a window manager's frame.
constexpr int CADRE_LARGEUR = 32, CADRE_HAUTEUR = 96;
// The menu's item ids: a size by its index in the list, then the rest.
constexpr int TAILLE_PREMIERE = 1, TOUJOURS = 100, THEME_PREMIER = 200;

juce::String utf8(const char* texte)
{
    return juce::String::fromUTF8(texte);
}
} // namespace

double ModulationEditor::echelleAOuvrir() const
{
    double e = processeur.echelleSauvee().valeur();
    if (e <= 0) e = reglages.echelle;
    if (e <= 0) e = echelleBureau();
    return tenirALEcran(e);
}

double ModulationEditor::tenirALEcran(double e) const
{
    // The screen the window is on once it is shown, else the main one.
    const auto& ecrans = juce::Desktop::getInstance().getDisplays();
    const auto* affichage = isShowing() ? ecrans.getDisplayForRect(getScreenBounds()) : nullptr;
    if (affichage == nullptr) affichage = ecrans.getPrimaryDisplay();
    if (affichage != nullptr)
    {
        const auto zone = affichage->userArea;
        e = std::min(e, tailleFenetre::pour(zone.getWidth() - CADRE_LARGEUR, zone.getHeight() - CADRE_HAUTEUR));
    }
    return tailleFenetre::limitee(e);
}

void ModulationEditor::setScaleFactor(float echelleHote)
{
    juce::AudioProcessorEditor::setScaleFactor(echelleHote);
    if (depuisBureau && echelleHote != 1.0f)
    {
        // Not a choice: the instance keeps none.
        const bool etaitOuvert = ouvert;
        ouvert = false;
        choisirEchelle(1.0);
        ouvert = etaitOuvert;
    }
}

juce::PopupMenu ModulationEditor::menuTaille() const
{
    juce::PopupMenu m;
    // A size larger than the screen would put the window's own controls out of reach: offered
    // greyed; the smallest always fits.
    const double plusGrande = tenirALEcran(tailleFenetre::MAXIMUM);
    for (std::size_t i = 0; i < std::size(gabarit::ECHELLES); ++i)
    {
        const double e = gabarit::ECHELLES[i];
        m.addItem(TAILLE_PREMIERE + static_cast<int>(i), juce::String(juce::roundToInt(e * 100)) + " %",
                  i == 0 || e <= plusGrande + 1e-9, tailleFenetre::taille(e) == juce::Point<int>(getWidth(), getHeight()));
    }
    m.addSeparator();
    m.addItem(TOUJOURS, utf8("Toujours ouvrir à cette taille"), true,
              tailleFenetre::taille(reglages.echelle > 0 ? reglages.echelle : 1.0) ==
                  juce::Point<int>(getWidth(), getHeight()));
    m.addSeparator();
    const char* themes[] = {"Thème : automatique", "Thème : clair", "Thème : sombre"};
    for (int t = ReglagesUtilisateur::automatique; t <= ReglagesUtilisateur::sombre; ++t)
        m.addItem(THEME_PREMIER + t, utf8(themes[t]), true, reglages.theme == t);
    return m;
}

void ModulationEditor::choisirDansMenuTaille(int choix)
{
    const int rang = choix - TAILLE_PREMIERE;
    if (rang >= 0 && rang < static_cast<int>(std::size(gabarit::ECHELLES)))
        choisirEchelle(gabarit::ECHELLES[rang]);
    else if (choix == TOUJOURS)
    {
        auto nouveaux = ReglagesUtilisateur::charger();
        nouveaux.echelle = facteurEchelle;
        reglages.echelle = facteurEchelle;
        if (!nouveaux.enregistrer()) annoncer(utf8("La taille par défaut n'a pas pu être enregistrée."), true);
    }
    else if (choix >= THEME_PREMIER && choix <= THEME_PREMIER + ReglagesUtilisateur::sombre)
        choisirTheme(static_cast<ReglagesUtilisateur::Theme>(choix - THEME_PREMIER));
}

void ModulationEditor::choisirTheme(ReglagesUtilisateur::Theme theme)
{
    reglages.theme = theme;
    auto nouveaux = ReglagesUtilisateur::charger();
    nouveaux.theme = theme;
    if (!nouveaux.enregistrer()) annoncer(utf8("Le thème n'a pas pu être enregistré."), true);
    appliquerTheme(suivi.sombre);
}
