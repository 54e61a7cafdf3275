#pragma once

#include "tools/OptionsRendu.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

class ModulationProcessor;

// Hosts the real processor over a file the way a host does: one processBlock per host block,
// a play head of its own, parameter changes at block starts.
class Rendu
{
public:
    explicit Rendu(OptionsRendu options);
    ~Rendu();

    // Runs on a worker thread while the message thread dispatches. Throws std::runtime_error
    // (exit status 2) for bad input; leaves no output file behind on failure.
    void executer();

    static void listerParametres(ModulationProcessor& processeur);
    // One line per preset: its name, its mode, "factory" or "user", tab-separated.
    static void listerPrereglages(ModulationProcessor& processeur);

private:
    struct Session;

    // The steps of a render, in order.
    void appliquerReglages(); // preset, state, --set, track name; every value checked first
    void ouvrirFichiers(Session& s);
    void preparerHote(Session& s); // bus layout, play head, prepareToPlay
    void signalerTroncature(Session& s);
    bool reglerParAuto(Session& s); // false when Auto alone was asked
    void rendre(Session& s);        // the blocks, the output file, the summary line

    // An automation point checked and converted once: the render only sets the value.
    struct Changement
    {
        double temps;
        juce::RangedAudioParameter* parametre;
        float valeur; // normalised
    };

    OptionsRendu options;
    std::vector<Changement> changements; // in time order
    std::unique_ptr<ModulationProcessor> processeur;
};

// The plain value that VALUE stands for, or an error naming what would be valid.
float valeurParametre(juce::AudioProcessor& processeur, const juce::String& id, const juce::String& valeur);
juce::RangedAudioParameter& parametreParId(juce::AudioProcessor& processeur, const juce::String& id);
