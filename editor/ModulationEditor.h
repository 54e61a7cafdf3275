#pragma once

#include "editor/Apparence.h"
#include "editor/TailleFenetre.h"
#include "plugin/ReglagesUtilisateur.h"
#include "editor/GardeClavier.h"
#include "editor/TailleIncrustee.h"
#include "editor/Suivi.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <tuple>

class CataloguePrereglages;
class ModulationProcessor;
struct Palette;
namespace kerbane::decor
{
class Fond;
}
namespace kerbane::theme
{
class Autonome;
}

// The plug-in window, 1080 × 732 at scale 1 and scaled as a whole from 0.75 to 2: header with logo and Auto button, mode cards, the movement
// display, the knob panel and the status line. It reads the parameter tree and the processor's
// published values, never the engine's internals, and a 33 ms timer keeps it in step.
class ModulationEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    class Commande; // what the push-buttons and the mode cards share
    class Bouton;
    class Curseur;
    class Saisie;
    class Modes;
    class Synchro;
    class Ecran;
    class VueMouvement; // the display's views
    class VuePrises;
    class VueStereo;
    class BoutonAuto;
    class BoutonPrereglages;
    class Pastille;       // the preset arrows, the A/B copy
    class InterrupteurAB;

    explicit ModulationEditor(ModulationProcessor& processeur);
    ~ModulationEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void appliquerTheme(bool sombre);

    // What the status line shows, as `paint` draws it.
    struct Statut
    {
        juce::String message;       // the Auto message; empty: the line is the latency sentence
        juce::String tempo;         // the host tempo, or that it is unknown
        juce::String lien;          // while linked, the analyser's name
        bool echec = false;         // Auto failed: no tag, the message in the warning colour
        juce::String etiquette;     // the tag before the message: "AUTO", or the presets'
        juce::String repos() const; // the whole line while there is no Auto message
    };
    Statut statut() const;
    // A sentence of the presets or A/B for the status line, until Auto says something new; in the
    // warning colour for a failure.
    void annoncer(const juce::String& message, bool echec);

    // Gives a control the keyboard and keeps it there, also inside a host that embeds the window.
    void donnerClavier(juce::Component& c) { gardeClavier.tenir(c); }

    // One tick of the 33 ms refresh: re-lays the knobs on a mode change and repaints only what
    // changed (status line, Rate knob, display, Auto button).
    void rafraichir();

    // The window's size over 1080 × 732. Every control is laid out in 1× pixels and drawn through
    // this one scale, so a gesture lands where it lands at 1×.
    double echelleActuelle() const { return facteurEchelle; }
    void choisirEchelle(double e);
    // A host's own scale replaces the desktop's, which the window took only for want of it.
    void setScaleFactor(float echelleHote) override;

    // The header's size menu: the sizes, "Toujours ouvrir à cette taille" and the themes.
    juce::PopupMenu menuTaille() const;
    void choisirDansMenuTaille(int choix);
    void choisirTheme(ReglagesUtilisateur::Theme theme);
    const ReglagesUtilisateur& reglagesUtilisateur() const { return reglages; }

private:
    void timerCallback() override;
    void creerBoutons();
    void creerPrereglages();
    int indiceMode() const;
    void placerBoutons(int mode);
    // The background, over the window in 1× pixels: the decoration, or the dark palette's colour.
    void peindreFond(juce::Graphics& g);
    void peindrePanneau(juce::Graphics& g, const Palette& c);
    void peindreStatut(juce::Graphics& g, const Palette& h);
    void repeindre(juce::Rectangle<int> zone); // a zone in 1× pixels
    // The scale a new window takes: its instance's, else the user's, else the desktop's, then
    // limited so that the window and a frame fit the screen's work area.
    double echelleAOuvrir() const;
    double tenirALEcran(double e) const;

    ModulationProcessor& processeur;
    tailleFenetre::Contrainte contrainte;
    double facteurEchelle = 1.0;
    bool ouvert = false; // from the end of the constructor: a size is then chosen, not given
    bool depuisBureau = false; // the window opened at the desktop's scale
    double echelleVue = 0.0;   // the instance's scale as this window last set or saw it
    ReglagesUtilisateur reglages = ReglagesUtilisateur::charger();

    std::unique_ptr<Ecran> ecran;
    std::unique_ptr<Modes> modes;
    std::unique_ptr<Bouton> mix, rate, depth, feedback, voix, detune, delaiChorus, delaiDoubler, largeur,
        coupeHaut, coupeBas, sortie;
    std::unique_ptr<Synchro> synchro;
    std::unique_ptr<BoutonAuto> boutonAuto;
    std::unique_ptr<CataloguePrereglages> catalogue;
    std::unique_ptr<BoutonPrereglages> prereglages;
    std::unique_ptr<Pastille> precedent, suivant, copie, taille;
    std::unique_ptr<InterrupteurAB> ab;
    juce::String messageAuto;
    juce::String messagePrereglages;
    bool echecPrereglages = false;
    kerbane::theme::Apparence lookAndFeel;
    juce::TooltipWindow infobulles{this, 500};
    bool relieAffiche = false;
    int modeAffiche = -1;
    double tempoAffiche = -1.0;
    bool tempoRecuAffiche = false;
    // What the Rate knob's synced text was last drawn from: sync, note, bar length.
    std::tuple<bool, int, double> vitesseAffichee{false, -1, -1.0};
    juce::Rectangle<int> zoneEntete, zoneModes, zoneEcran, zoneBoutons, zoneStatut;
    kerbane::theme::Suivi suivi;
    int compteurTheme = 0;
    std::unique_ptr<kerbane::decor::Fond> fond;
    std::unique_ptr<kerbane::theme::Autonome> autonome; // in the Standalone only
    GardeClavier gardeClavier{*this};
    TailleIncrustee tailleIncrustee{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModulationEditor)
};
