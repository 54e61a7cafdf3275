#pragma once

#include "editor/Curseur.h"
#include "editor/ModulationEditor.h"

#include <functional>

// A rotary knob that draws itself (label, graduated arc, knurled body, cap, pointer, end labels,
// value, focus ring) around an invisible slider attached to one parameter. Mix is the large one.
// The right button opens its menu (the host's parameter menu where the host offers one, with the
// default value and a typed value); the whole knob carries its help text.
class ModulationEditor::Bouton : public juce::Component, public juce::SettableTooltipClient
{
public:
    // What a knob shows, named: its label, size, value text, end labels and the line under its value.
    // Null texts leave a field empty.
    struct Options
    {
        juce::String nom;
        bool grand = false; // the large Mix knob
        std::function<juce::String(double)> texte;
        juce::String gauche, droite; // at the minimum and maximum ends of the arc
        juce::String sousTitre;

        Options& avecNom(const char* n);
        Options& enGrand();
        Options& avecTexte(std::function<juce::String(double)> t);
        Options& avecBouts(const char* g, const char* d);
        Options& avecSousTitre(const char* s);
    };

    Bouton(juce::AudioProcessorValueTreeState& etat, const juce::String& id, Options options);
    ~Bouton() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& roue) override;
    // The slider inside takes the mouse over the knob's centre: it carries the text too.
    void setTooltip(const juce::String& aide) override;

    // Hooks the editor may set: grey the knob out, replace its value text (when non-empty), its label.
    std::function<bool()> inactif;
    std::function<juce::String()> texteRemplacement;
    std::function<juce::String()> nomRemplacement;

    // The label, end labels and value as drawn now.
    juce::String nomAffiche() const;
    std::pair<juce::String, juce::String> bouts() const { return {gauche, droite}; }
    juce::String texteAffiche() const;
    bool estInactif() const;
    // The value as a proportion of the range, 0..1.
    double proportion();

    // The right button's menu as it stands: the host's items, if any, then the default value and a
    // typed value.
    juce::PopupMenu menu();

    Curseur reglage;

    static const char* const DEFAUT;
    static const char* const SAISIR;

private:
    void ouvrirMenu();
    void ouvrirSaisie();
    void fermerSaisie();
    void donnerClavier(juce::Component& c);
    void appliquerSaisie(const juce::String& saisi);
    juce::Rectangle<int> zoneValeur() const;

    juce::RangedAudioParameter* parametre = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attache;
    std::unique_ptr<Saisie> saisie;
    juce::String nom, gauche, droite, sousTitre;
    bool grand;
    std::function<juce::String(double)> texte;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Bouton)
};
