#pragma once

#include "editor/ModulationEditor.h"

#include <vector>

class Releves;

// The display's stereo view: a goniometer of the last output samples and the processor's
// correlation, mono-sum loss and width readouts.
class ModulationEditor::VueStereo
{
public:
    static constexpr int POINTS = 1400; // the latest sample pairs the goniometer shows

    struct Lecture
    {
        juce::String etiquette, valeur;
        juce::Colour couleur;
    };

    // What the view shows.
    struct Modele
    {
        juce::String titre;
        // The latest pairs as (side, mid), each scaled by 1/√2: a mono signal stands vertical,
        // an out-of-phase one lies flat.
        std::vector<juce::Point<float>> points;
        // The smoothed peak the goniometer is scaled to: it follows a louder peak at once and a
        // quieter one by 8 % a paint.
        float echelle = 0.0f;
        bool mono = false; // a single output: "PISTE mono" and a note instead of measurements
        std::vector<Lecture> lectures;
        juce::String note;     // under the readouts of a mono output
        bool marqueur = false; // the correlation marker, hidden while the output is silent
        float correlation = 0.0f;
    };

    // From the output rings and measurements the processor publishes, and the scale of the last paint.
    static Modele calculer(const Releves& releves, bool stereo, float echellePrecedente);

    static void peindre(juce::Graphics& g, const Modele& m, juce::Rectangle<float> zone);
};
