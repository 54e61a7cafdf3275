#pragma once

#include "auto/Auto.h"
#include "engine/Moteur.h"
#include "engine/Transport.h"
#include "plugin/Comparaison.h"
#include "plugin/EchelleSauvee.h"
#include "plugin/FichierPrereglage.h"
#include "plugin/Releves.h"
#include "plugin/ReglagesHote.h"
#include "services/Membre.h"

#include <atomic>
#include <memory>
#include <juce_audio_processors/juce_audio_processors.h>

class ModulationProcessor : public juce::AudioProcessor
{
public:
    ModulationProcessor();
    ~ModulationProcessor() override;

    const juce::String getName() const override { return "Ondeval"; }
    void prepareToPlay(double echantillonnage, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void reset() override { leMoteur.remettreAZero(); }
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;

    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool supportsMPE() const override { return false; }

    // "Default", then the factory presets (plugin/Programmes.h).
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int programme) override;
    const juce::String getProgramName(int programme) override;
    void changeProgramName(int, const juce::String&) override {}

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    void updateTrackProperties(const TrackProperties& proprietes) override;

    int canauxTraites() const;

    // What the editor, the measurement thread, the renderer and the tests reach.
    juce::AudioProcessorValueTreeState& arbre() noexcept { return parametres; }
    const Releves& releves() const noexcept { return lesReleves; }
    const modulation::Moteur& moteur() const noexcept { return leMoteur; }
    kerbane::autoreglage::Auto& autoReglage() noexcept { return controleurAuto; }
    kerbane::reseau::Membre& membre() noexcept { return membreLien; }
    // A/B: the other slot, saved with the state while it differs from the one heard.
    Comparaison& comparaison() noexcept { return laComparaison; }
    EchelleSauvee& echelleSauvee() noexcept { return lEchelleSauvee; }
    // The preset the window last loaded, to mark what changed since; kept while the window is
    // closed, forgotten once a state is restored. Message thread only.
    std::optional<PrereglageUtilisateur>& prereglageCharge()
    {
        if (chargeOublie.exchange(false)) leCharge.reset();
        return leCharge;
    }

private:
    class FilReleves;

    // Clears the channels beyond the processed ones and hands the input to Auto; false when the
    // block has nothing to process.
    bool recevoirBloc(juce::AudioBuffer<float>& buffer, int canaux);
    modulation::Transport lireTransport();
    // prepareToPlay's last step: runs the engine once so that the first block costs what the others do.
    void prechauffer();
    // Engine pieces of at most what is left of the measurement period, each measured after it.
    void traiterMoteur(juce::AudioBuffer<float>& buffer, int canaux, const modulation::Reglages& reglages,
                       const modulation::Transport& transport);

    juce::AudioProcessorValueTreeState parametres;
    modulation::Moteur leMoteur;
    kerbane::reseau::Membre membreLien;
    Releves lesReleves;
    ValeursBrutes valeursBrutes{};
    Comparaison laComparaison;
    EchelleSauvee lEchelleSauvee;
    std::optional<PrereglageUtilisateur> leCharge;
    std::atomic<bool> chargeOublie{false}; // set by a restored state, on the host's thread
    std::unique_ptr<FilReleves> filReleves;
    // Declared after everything its computation reads, so that its destructor, which joins a
    // computation in progress, runs before theirs.
    kerbane::autoreglage::Auto controleurAuto;

    std::atomic<int> programmeChoisi{0};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModulationProcessor)
};
