#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <juce_audio_basics/juce_audio_basics.h>

// The live values the audio thread publishes for the editor, Auto and the measurement thread: host
// tempo, peaks, the stereo statistics of the output once per 10 ms period, and the display rings.
// The audio thread is the only writer, except for the measurement thread taking the peaks.
class Releves
{
public:
    static constexpr int TAILLE_HISTO = 1024;
    static constexpr int TAILLE_STEREO = 2048;

    // prepareToPlay: a period of 10 ms at that rate, starting now, and the smoothing afresh. The
    // published values and the rings stay.
    void preparer(double echantillonnage);

    // Audio thread, before the engine: the input peak over the processed channels.
    void mesurerEntree(const juce::AudioBuffer<float>& buffer, int canaux) noexcept;

    // Audio thread: samples left in the current period, the longest piece to measure next.
    int resteDansPeriode() const noexcept { return tailleBloc - posBloc; }

    // Audio thread: the engine's output for the next `longueur` samples of the current period
    // (`droite` null for a mono instance). At the period's end, records the history from
    // `affichage` and `mode` and publishes the statistics.
    void mesurerMorceau(const float* gauche, const float* droite, int longueur,
                        const std::atomic<float> (&affichage)[4], int mode) noexcept;

    // Audio thread, after the last piece of a host block: raises the output peak. A period that
    // this block leaves unfinished is measured only on the samples of the block that ends it.
    void finirBloc() noexcept;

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
    std::array<std::array<std::atomic<float>, TAILLE_HISTO>, 4> histoVoix{};
    std::array<std::atomic<int>, TAILLE_HISTO> histoMode{};
    std::atomic<int> posHisto{0};
    std::array<std::atomic<float>, TAILLE_STEREO> stereoGauche{};
    std::array<std::atomic<float>, TAILLE_STEREO> stereoDroite{};
    std::atomic<int> posStereo{0};

private:
    void finirPeriode(const std::atomic<float> (&affichage)[4], int mode, bool stereo) noexcept;

    int tailleBloc = 480;
    int posBloc = 0;
    std::uint32_t compteurEchantillons = 0; // its parity picks every second finite pair for the stereo rings
    double puissanceGauche = 0.0;
    double puissanceDroite = 0.0;
    double produitCroise = 0.0;
    double lissage = 0.1;

    // The current host block's share of the current period.
    int compte = 0;
    double sommeLL = 0.0, sommeLR = 0.0, sommeRR = 0.0;
    float creteBloc = 0.0f;
};
