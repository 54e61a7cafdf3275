#pragma once

#include "editor/ModulationEditor.h"
#include "engine/Reglages.h"
#include "plugin/ReglagesHote.h"

#include <functional>
#include <vector>

// The wide display: what the modulation does over two LFO cycles (or, in Doubler, the takes'
// last six seconds) and the stereo picture of the output. It reads the processor's published
// values and rings, never the engine.
class ModulationEditor::Ecran : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit Ecran(ModulationProcessor& processeur);

    void paint(juce::Graphics& g) override;
    void resized() override;

    // One curve of the movement view: its value (ms or Hz) at a position in LFO cycles.
    struct Courbe
    {
        juce::Colour couleur;
        std::function<double(double)> f;
    };
    std::vector<Courbe> courbes(const modulation::Reglages& r) const;

    // The settings as the audio callback rounds them, with the host tempo.
    modulation::Reglages reglagesActuels() const;
    // The timer's question: did anything shown change? Stores what it saw.
    bool majCache(const modulation::Reglages& r, int posHisto, int posStereo, double phase);

    // The texts of the view as last painted, for whoever checks what the display says.
    struct Textes
    {
        juce::String titre, legende, entete, cycle;
        std::vector<juce::String> lectures; // the stereo readouts' values
        bool message = false;               // the takes view's "play a sound" box
        bool marqueur = false;              // the correlation marker
        int nombreCourbes = 0;
    };
    const Textes& textes() const { return derniers; }

private:
    void dessinerLfo(juce::Graphics& g, const modulation::Reglages& r);
    void dessinerPrises(juce::Graphics& g, const modulation::Reglages& r);
    void dessinerStereo(juce::Graphics& g);
    void titre(juce::Graphics& g, const juce::String& texte, juce::Rectangle<float> zone) const;
    bool sortieStereo() const;

    ModulationProcessor& processeur;
    ValeursBrutes bruts{}; // the parameters' raw values, looked up once
    modulation::Reglages reglagesVus;
    int posHistoVue = -1;
    int posStereoVue = -1;
    double phaseVue = -1.0;
    float echelle = 0.0f;
    juce::Rectangle<float> zoneLfo, zoneStereo;
    Textes derniers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Ecran)
};
