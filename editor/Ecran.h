#pragma once

#include "editor/ModulationEditor.h"
#include "editor/VueMouvement.h"
#include "editor/VuePrises.h"
#include "editor/VueStereo.h"
#include "engine/Reglages.h"
#include "plugin/ReglagesHote.h"

#include <functional>
#include <optional>

struct Palette;

// The wide display: what the modulation does over two LFO cycles (or, in Doubler, the takes'
// last six seconds) and the stereo picture of the output. It reads the processor's published
// values and rings, never the engine; each view computes what it shows, then paints it.
class ModulationEditor::Ecran : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit Ecran(ModulationProcessor& processeur);

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The settings as the audio callback rounds them, with the host tempo.
    modulation::Reglages reglagesActuels() const;
    // The timer's question: did anything shown change? Stores what it saw.
    bool majCache(const modulation::Reglages& r, int posHisto, int posStereo, double phase);

    // What the next paint shows, from the current settings and published values: the movement
    // outside Doubler, the takes in Doubler, and the stereo picture.
    std::optional<VueMouvement::Modele> mouvement() const { return mouvement(reglagesActuels()); }
    std::optional<VuePrises::Modele> prises() const { return prises(reglagesActuels()); }
    VueStereo::Modele stereo() const;

    // What lies under the display, painted in the window's 1x coordinates: its background.
    std::function<void(juce::Graphics&)> dessous;
    // The background changed: the card's layer is rendered again.
    void oublier() { carte = {}; }

private:
    void peindreCarte(juce::Graphics& g, const Palette& p) const;
    void peindreCarteEnCache(juce::Graphics& g, const Palette& p);

    std::optional<VueMouvement::Modele> mouvement(const modulation::Reglages& r) const;
    std::optional<VuePrises::Modele> prises(const modulation::Reglages& r) const;
    bool sortieStereo() const;

    ModulationProcessor& processeur;
    ValeursBrutes bruts{}; // the parameters' raw values, looked up once
    modulation::Reglages reglagesVus;
    int posHistoVue = -1;
    int posStereoVue = -1;
    double phaseVue = -1.0;
    float echelle = 0.0f; // the goniometer's scale at the last paint
    juce::Rectangle<float> zoneLfo, zoneStereo;
    // The card and what lies under its corners, on the physical pixel grid: `decalage` is where
    // the display's corner falls within its first pixel.
    juce::Image carte;
    float echelleCarte = 0.0f;
    juce::Point<float> decalage;
    const Palette* paletteCarte = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Ecran)
};
