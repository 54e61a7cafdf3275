#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <vector>

// The finite decimal number that a whole text stands for (spaces around it aside): digits, one
// sign, a point and an exponent, nothing else; nullopt for anything else or out of range. The
// framework's own reading overflows on long exponents and reads a prefix of malformed text.
std::optional<double> nombreDecimal(const juce::String& texte);

// The renderer's command line, checked for form only; parameter names and ranges are checked
// against the processor itself (see Rendu).
struct OptionsRendu
{
    struct Reglage
    {
        juce::String id;
        juce::String valeur;
    };
    struct Automation
    {
        double temps = 0.0;
        Reglage reglage;
    };

    juce::String entree, sortie;
    std::vector<Reglage> reglages;
    std::vector<Automation> automations;
    int bloc = 512;
    std::optional<double> tempo;
    int numerateur = 4, denominateur = 4;
    bool lecture = false;
    bool contourne = false;
    std::optional<double> queue;
    bool listerParametres = false;
    bool listerPrereglages = false;
    juce::String prereglage; // a preset's name or file, applied before --state and --set
    juce::String sauverPrereglage; // save the settings as the user's preset of that name, then stop
    bool tempsReel = false;
    juce::String piste;       // the host's track name, empty when not given
    juce::String etat;        // a saved state block to restore first
    juce::String sauverEtat;  // where to write the state block at the end
    bool autoReglage = false; // Auto listens to the input and sets the parameters before the render
    bool autoSeul = false;    // Auto without rendering: one JSON line on stdout
    bool verbeux = false;     // the analysis figures in that JSON line
    juce::String captureEditeur; // a PNG of the plug-in's window, painted when the input has played
    double echelleCapture = 1.0; // the window's scale, 0.75 to 2

    // The command line's arguments after the program's name. Throws std::runtime_error for one that
    // is not UTF-8: the framework's conversion writes past the end of its copy of such text.
    static juce::StringArray lireArguments(int argc, const char* const* argv);
    // Throws std::runtime_error with a one-line message on malformed input.
    static OptionsRendu analyser(const juce::StringArray& arguments);
    static const char* usage();
};
