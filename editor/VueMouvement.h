#pragma once

#include "editor/EcranCommun.h"
#include "editor/ModulationEditor.h"
#include "engine/Reglages.h"

#include <functional>
#include <vector>

// The display's movement view for Chorus, Flanger and Phaser: each voice's delay, or the sweep,
// over two LFO cycles, with a cursor where the engine's LFO is now.
class ModulationEditor::VueMouvement
{
public:
    // One curve: its value (ms or Hz) at a position in LFO cycles.
    struct Courbe
    {
        juce::Colour couleur;
        std::function<double(double)> f;
    };

    // A horizontal grid line: its value and its label.
    struct Graduation
    {
        double valeur;
        juce::String texte;
    };

    // What the view shows.
    struct Modele
    {
        juce::String titre;
        std::vector<Courbe> courbes;
        double bas = 0.0, haut = 1.0; // the vertical range
        bool logarithmique = false;
        Legende legende;
        juce::String entete;
        std::vector<Graduation> grille;
        juce::String cycle;
        double curseur = 0.0; // the LFO's position, 0 to 2 cycles

        // Where a value stands in the range, from 0 at the bottom to 1 at the top.
        double niveau(double v) const;
    };

    // The curves of the settings' mode; `echantillonnage` sets the chorus voices' headroom.
    static std::vector<Courbe> courbes(const modulation::Reglages& r, bool stereo, double echantillonnage);

    // From the settings and the processor's published bar length and LFO position.
    static Modele calculer(const modulation::Reglages& r, bool stereo, double echantillonnage,
                           double tempsParMesure, double phase);

    static void peindre(juce::Graphics& g, const Filet& filet, const Modele& m, juce::Rectangle<float> zone);
};
