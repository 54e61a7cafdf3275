#pragma once

#include "auto/Resultat.h"

#include <atomic>
#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kerbane::autoreglage
{

// The one-click setting assistant: records the input on the audio thread until it holds six
// seconds of sound, computes on a worker thread, then writes the result into the host parameters
// on the message thread; a second click puts the previous values back.
class Auto : public juce::Timer
{
public:
    // Values of `etat`, shared with the Auto button and the editor.
    enum Etat : int
    {
        attente,  // idle, nothing to undo
        ecoute,   // listening
        calcul,   // the worker is computing
        applique, // the result is applied; a click reverts it
        echec     // the last attempt failed; `message` says why
    };
    using Valeurs = std::vector<std::pair<juce::String, float>>;
    using FonctionCalcul = std::function<Resultat(const juce::AudioBuffer<float>&, double)>;

    // The parameters it reads and writes, given by their owner once; without them a result is
    // computed but applies nothing.
    explicit Auto(juce::AudioProcessorValueTreeState* parametres = nullptr) : etatParametres(parametres) {}
    ~Auto() override;

    // Audio thread: copies audible blocks into the capture while listening. No lock, no allocation,
    // no wait: a block that finds the capture taken back is skipped.
    void ecouter(const juce::AudioBuffer<float>& entree) noexcept;

    // prepareToPlay: sizes the capture for six seconds; a changed rate or size disarms it.
    void preparerCapture(double echantillonnage, int canaux);

    // Message thread. `cliquer` is the Auto button's click: start, stop, nothing or revert by state.
    void cliquer();
    void demarrer();
    void arreter();
    void remettre();
    void timerCallback() override;
    // Ends the listening now with what was captured, exactly as the 25-second limit does.
    void finirEcoute();
    void echouer(const juce::String& raison);
    void poser(const Valeurs& valeurs);
    void lancerCalcul(int n);
    // Message thread: counts the listening as started that many milliseconds earlier, so the time
    // limit is reached without waiting it out.
    void vieillirEcoute(double millisecondes);

    // Any thread: the capture is armed, the audio thread records the next audible blocks.
    bool ecouteEnCours() const noexcept;
    // Message thread: the capture's length, read under the lock a preparation holds.
    int longueurCapture() const;
    juce::String messageActuel();
    // Message thread: the settings came from elsewhere (a preset), so the last message no longer
    // describes them. The state, and what a revert puts back, stay.
    void oublierMessage();
    // Message thread, once the worker was joined: its result, and the values the last application
    // replaced (what a click puts back).
    const Resultat& dernierResultat() const noexcept { return resultat; }
    const Valeurs& valeursRemplacees() const noexcept { return avant; }

    FonctionCalcul fonctionCalcul;
    // Read without a lock by the Auto button and the editor.
    std::atomic<int> ecrits{0}; // samples captured so far
    std::atomic<int> etat{attente};

private:
    juce::AudioProcessorValueTreeState* const etatParametres;
    // Who holds the capture. The audio thread takes it only from `offerte` and never waits: it
    // skips the block instead. The other side (the message thread, or the host's thread while it
    // prepares) touches the capture only in `tenue`, and under `verrouMessage`.
    enum Possession : int
    {
        tenue,     // held by the message side: not listening
        offerte,   // armed: the audio thread may take it for a block
        enEcriture // the audio thread is writing a block
    };

    // Disarms the capture and takes it back, waiting for a block being written to end.
    void reprendreCapture() noexcept;
    void ecrireMessage(const juce::String& texte);

    std::atomic<int> possession{tenue};
    // Guards `message`, and `capture` and `echantillonnageCapture` between their preparation (on whatever
    // thread the host prepares) and the message thread's reads; never taken on the audio thread.
    mutable std::mutex verrouMessage;
    juce::AudioBuffer<float> capture; // 1 or 2 channels of six seconds
    juce::AudioBuffer<float> copie;   // the recording handed to the worker
    double echantillonnageCapture = 0.0;
    double debut = 0.0; // start of the listening, high-resolution ms
    std::atomic<bool> resultatPret{false};
    std::thread fil;
    Resultat resultat;
    Valeurs avant; // what the last application replaced
    juce::String message;
};

} // namespace kerbane::autoreglage
