#pragma once

#include "auto/Auto.h"
#include "engine/Moteur.h"
#include "engine/Transport.h"
#include "plugin/ReglagesHote.h"
#include "services/Membre.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <juce_audio_processors/juce_audio_processors.h>

class ModulationProcessor : public juce::AudioProcessor
{
public:
    class FilMesures;

    ModulationProcessor();
    ~ModulationProcessor() override;

    const juce::String getName() const override { return "Ondeval"; }
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void reset() override { moteur.remettreAZero(); }
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;

    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool supportsMPE() const override { return false; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

    // Until the plug-in's own window lands, hosts and the Standalone get the framework's
    // generic editor over the fifteen parameters.
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    void updateTrackProperties(const TrackProperties& proprietes) override;

    // Engine pieces of at most one 10 ms measurement period, then the output measurements.
    void traiterMoteur(juce::AudioBuffer<float>& buffer, int canaux, const modulation::Reglages& reglages,
                       const modulation::Transport& transport);

    int canauxTraites() const;

    juce::AudioProcessorValueTreeState parametres;
    modulation::Moteur moteur;
    kerbane::reseau::Membre membre;

    // Written by the audio thread only; read by the editor, Auto and the measurement thread.
    std::atomic<double> tempoHote{120.0};
    std::atomic<double> tempsParMesure{4.0};
    std::atomic<bool> tempoRecu{false};
    std::atomic<double> dernierSignal{0.0};
    std::atomic<float> creteEntree{0.0f};
    std::atomic<float> creteSortie{0.0f};
    std::atomic<float> correlation{1.0f};
    std::atomic<float> perteMono{0.0f};
    std::atomic<float> largeurMesuree{0.0f};
    std::atomic<float> niveauSortie{-150.0f};
    static constexpr int TAILLE_HISTO = 1024;
    static constexpr int TAILLE_STEREO = 2048;
    std::array<std::array<std::atomic<float>, TAILLE_HISTO>, 4> histoVoix{};
    std::array<std::atomic<int>, TAILLE_HISTO> histoMode{};
    std::atomic<int> posHisto{0};
    std::array<std::atomic<float>, TAILLE_STEREO> stereoGauche{};
    std::array<std::atomic<float>, TAILLE_STEREO> stereoDroite{};
    std::atomic<int> posStereo{0};

    ValeursBrutes valeursBrutes{};
    std::unique_ptr<FilMesures> filMesures;
    // Declared after everything its computation reads, so that its destructor, which joins a
    // computation in progress, runs before theirs.
    kerbane::autoreglage::Auto autoReglage;

private:
    // Clears the channels beyond the processed ones and hands the input to Auto; false when the
    // block has nothing to process.
    bool recevoirBloc(juce::AudioBuffer<float>& buffer, int canaux);
    modulation::Transport lireTransport();

    int tailleBloc = 480;
    int posBloc = 0;
    std::uint32_t compteurEchantillons = 0; // its parity picks every second finite pair for the stereo rings
    double puissanceGauche = 0.0;
    double puissanceDroite = 0.0;
    double produitCroise = 0.0;
    double lissage = 0.1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModulationProcessor)
};
