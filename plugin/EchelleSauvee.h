#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <string_view>

// The window's scale chosen for this instance, saved with the project beside the parameters only
// when it is not 1, so that a project at the default size keeps its bytes.
class EchelleSauvee
{
public:
    // The element that carries it inside the state's document.
    static constexpr const char* ELEMENT = "FENETRE";
    // The window's range of scales.
    static constexpr double MINIMUM = 0.75, MAXIMUM = 2.0;
    // A scale in range written as a number and nothing else, whatever the locale; 0 otherwise
    // (the framework's own reading would take "1.5x" as 1.5).
    static double lireEchelle(std::string_view texte);
    // The shortest text that reads back as exactly `e`.
    static juce::String ecrireEchelle(double e);

    // 0 while none was chosen or restored. Any thread.
    double valeur() const { return lEchelle.load(); }
    // From the window, on the message thread; a scale out of the window's range is not kept.
    void choisir(double echelle);

    // Adds the element to a state block already written, when the scale is chosen and not 1.
    void ajouter(juce::MemoryBlock& etat) const;
    // From a restored state's element; none, or one that does not read as a scale, leaves no
    // scale chosen.
    void restaurer(const juce::XmlElement* element);

private:
    std::atomic<double> lEchelle{0.0};
};
