#pragma once

#include "editor/EcranCommun.h"
#include "editor/ModulationEditor.h"
#include "engine/Reglages.h"

#include <vector>

class Releves;

// The display's takes view for the Doubler: the last six seconds of each take's delay as it drifts
// at random, 100 pixel columns a second with the present at the right edge.
class ModulationEditor::VuePrises
{
public:
    static constexpr int COLONNES = 606; // one history entry (10 ms) per pixel column

    struct Prise
    {
        double centre; // its delay without drift, ms
        juce::Colour couleur;
        // Runs of recorded delays, each point a pixel column (0 to COLONNES - 1) and a delay in ms;
        // a gap in the history starts a new run.
        std::vector<std::vector<juce::Point<float>>> traces;
    };

    // What the view shows.
    struct Modele
    {
        juce::String titre;
        Legende legende;
        juce::String entete;
        double bas = 0.0, haut = 1.0; // the vertical range, ms
        double pas = 5.0;             // between grid lines, ms
        std::vector<Prise> prises;
        bool message = false; // nothing recorded in Doubler yet: "play a sound"

        // Where a delay stands in the range, from 0 at the bottom to 1 at the top.
        double niveau(double v) const;
    };

    // From the settings and the history rings the processor publishes.
    static Modele calculer(const modulation::Reglages& r, bool stereo, const Releves& releves);

    static void peindre(juce::Graphics& g, const Filet& filet, const Modele& m, juce::Rectangle<float> zone);
};
