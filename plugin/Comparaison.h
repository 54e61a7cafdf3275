#pragma once

#include "engine/Prereglages.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>
#include <optional>

// A/B: two slots of all fifteen values. The slot heard is the host's parameters themselves; the
// other is kept here and saved with the project beside them, only while the two differ, so that a
// project that never used it keeps its bytes. Until it is used, the other slot is the slot heard.
class Comparaison
{
public:
    enum Emplacement
    {
        a,
        b
    };
    // The element that carries the other slot inside the state's document.
    static constexpr const char* ELEMENT = "EMPLACEMENT";

    Emplacement actif() const;
    // The other slot's values; nullopt while it is the slot heard.
    std::optional<modulation::Valeurs> autre() const;
    // Whether the two slots differ now.
    bool differents(juce::AudioProcessorValueTreeState& arbre) const;

    // On the message thread. Keeps what is heard as the slot left and writes the other slot's
    // values into the host parameters, one gesture for each that changes.
    void basculer(juce::AudioProcessorValueTreeState& arbre);
    // One slot's values into the other: into the slot heard, through the host parameters.
    void copier(juce::AudioProcessorValueTreeState& arbre, Emplacement depuis);

    // Adds the other slot to a state block the parameters' own state was written into, when the
    // slots differ; otherwise the block stays as it is. Any thread.
    void ajouter(juce::AudioProcessorValueTreeState& arbre, juce::MemoryBlock& etat) const;

    // A state block taken apart: the parameters' own state, without attributes on its element or
    // the elements saved beside it (empty when there were none: the block itself is theirs), the
    // other slot's element and the window's.
    struct Separe
    {
        juce::MemoryBlock parametres;
        std::unique_ptr<juce::XmlElement> emplacement;
        std::unique_ptr<juce::XmlElement> fenetre;
    };
    static Separe separer(const void* donnees, int taille);
    // After the parameters took their state: the other slot from it, each value checked and held
    // to its parameter's range, the heard slot's for any it lacks; without one, B equal to A.
    void restaurer(juce::AudioProcessorValueTreeState& arbre, const juce::XmlElement* emplacement);

private:
    mutable std::mutex verrou;
    Emplacement lActif = a;
    std::optional<modulation::Valeurs> lAutre;
};
