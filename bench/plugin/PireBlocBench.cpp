// The worst block of a session: 60 s of stereo at 48 kHz in 64-sample blocks through a real
// processor, with everything a session does between blocks: every parameter automated, a mode change
// every 2 s, Sync toggled, the voices changed, a saved state restored once, and Auto listening, then
// computing on its worker and applying its values. The blocks run on their own thread, as a host's
// audio thread, while the main thread dispatches the messages (Auto's timer, the copy of its
// recording, the application of its values). Each processBlock is timed on the thread's CPU clock
// and its minor page faults counted (getrusage). Medians, p99.9 and maxima are the median of
// the five sessions' figures; faults are summed over the five.
#include "plugin/ModulationProcessor.h"
#include "tools/FilMessages.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace
{
constexpr double ECHANTILLONNAGE = 48000.0;
constexpr int BLOC = 64;
constexpr int SECONDES = 60;
constexpr double TEMPO = 120.0;

struct Tete : juce::AudioPlayHead
{
    juce::int64 position = 0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(TEMPO);
        info.setTimeInSamples(position);
        info.setPpqPosition(static_cast<double>(position) / ECHANTILLONNAGE * TEMPO / 60.0);
        info.setTimeSignature(TimeSignature{4, 4});
        info.setIsPlaying(true);
        return info;
    }
};

double cpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

long fautes()
{
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    return r.ru_minflt;
}

// Automation as a host writes it before a block: plain values through the normalised range.
void poser(juce::AudioProcessorValueTreeState& arbre, const char* id, double plain)
{
    auto* p = arbre.getParameter(id);
    p->setValue(p->convertTo0to1(static_cast<float>(plain)));
}

void automatiser(juce::AudioProcessorValueTreeState& arbre, long bloc)
{
    const double t = static_cast<double>(bloc) * BLOC / ECHANTILLONNAGE;
    const auto onde = [t](double f, double centre, double ampleur)
    { return centre + ampleur * std::sin(2.0 * M_PI * f * t); };
    poser(arbre, "rate", onde(0.21, 2.0, 1.8));
    poser(arbre, "depth", onde(0.3, 50.0, 45.0));
    poser(arbre, "feedback", onde(0.05, 0.0, 80.0));
    poser(arbre, "detune", onde(0.07, 25.0, 20.0));
    poser(arbre, "delaiChorus", onde(0.11, 15.0, 10.0));
    poser(arbre, "delaiDoubler", onde(0.13, 25.0, 12.0));
    poser(arbre, "largeur", onde(0.17, 60.0, 40.0));
    poser(arbre, "coupeHaut", onde(0.19, 10000.0, 8000.0));
    poser(arbre, "coupeBas", onde(0.23, 300.0, 250.0));
    poser(arbre, "mix", onde(0.29, 50.0, 45.0));
    poser(arbre, "sortie", onde(0.31, 0.0, 6.0));
    poser(arbre, "note", static_cast<int>(t / 5.0) % 11);
    poser(arbre, "mode", static_cast<int>(t / 2.0) % 4);
    poser(arbre, "sync", static_cast<int>(t / 3.0) % 2);
    poser(arbre, "voix", 1 + static_cast<int>(t / 1.5) % 4);
}

double quantile(std::vector<double> v, double q)
{
    const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

// One fresh processor's session: the blocks on an audio thread, the messages on this one. Returns
// each block's CPU seconds and adds its faults up.
std::vector<double> session(long& fautesTotal, long& fautesPremier, bool& autoApplique)
{
    const long blocs = static_cast<long>(SECONDES * ECHANTILLONNAGE) / BLOC;
    const long blocEtat = blocs / 2; // the saved state comes back once, half-way
    const long blocAuto = blocs / 6; // Auto starts listening at 10 s
    constexpr int DELAI_MS = 5000;

    auto p = std::make_unique<ModulationProcessor>();
    Tete tete;
    p->setPlayHead(&tete);
    p->setPlayConfigDetails(2, 2, ECHANTILLONNAGE, BLOC);
    juce::MemoryBlock sauve;
    p->getStateInformation(sauve);
    auto& controleur = p->autoReglage();
    std::vector<double> temps(static_cast<std::size_t>(blocs));
    std::atomic<bool> fini{false};

    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> b(2, BLOC);
            juce::MidiBuffer midi;
            juce::Random hasard(5);
            p->prepareToPlay(ECHANTILLONNAGE, BLOC);
            for (long k = 0; k < blocs; ++k)
            {
                automatiser(p->arbre(), k);
                // The host's and the user's calls, made on the message thread between two blocks.
                if (k == blocEtat)
                    surFilMessages(
                        [&] { p->setStateInformation(sauve.getData(), static_cast<int>(sauve.getSize())); },
                        DELAI_MS);
                if (k == blocAuto) surFilMessages([&] { controleur.demarrer(); }, DELAI_MS);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < BLOC; ++i)
                    {
                        const double t = static_cast<double>(k * BLOC + i) / ECHANTILLONNAGE;
                        b.setSample(c, i,
                                    static_cast<float>(0.3 * std::sin(2.0 * M_PI * (220.0 + 110.0 * c) * t) +
                                                       0.1 * (hasard.nextFloat() - 0.5f)));
                    }
                tete.position = k * BLOC;

                const long f0 = fautes();
                const double t0 = cpu();
                p->processBlock(b, midi);
                const double t1 = cpu();
                const long f = fautes() - f0;
                temps[static_cast<std::size_t>(k)] = t1 - t0;
                fautesTotal += f;
                if (k == 0) fautesPremier += f;
                benchmark::DoNotOptimize(b.getReadPointer(0));
            }
            fini = true;
        });
    auto* messages = juce::MessageManager::getInstance();
    while (!fini) messages->runDispatchLoopUntil(5);
    audio.join();
    // The computation may end after the last block: its application is still waited for.
    const auto limite = juce::Time::getMillisecondCounter() + DELAI_MS;
    while (controleur.etat != kerbane::autoreglage::Auto::applique &&
           juce::Time::getMillisecondCounter() < limite)
        messages->runDispatchLoopUntil(5);
    autoApplique = controleur.etat == kerbane::autoreglage::Auto::applique;
    p->setPlayHead(nullptr);
    return temps;
}

// Five sessions. A block slow in one session only is the machine's (preemption, another process in
// the caches); a block slow in every session is ours: the recurring worst block is the largest,
// over the block positions, of that position's fastest time in the five sessions.
void PireBloc(benchmark::State& etat)
{
    constexpr int REPRISES = 5;
    const juce::ScopedJuceInitialiser_GUI juce;
    for (auto _ : etat)
    {
        long fautesTotal = 0, fautesPremier = 0;
        std::vector<std::vector<double>> reprises;
        std::vector<double> premiers, medianes, p999, maxima;
        for (int r = 0; r < REPRISES; ++r)
        {
            bool applique = false;
            reprises.push_back(session(fautesTotal, fautesPremier, applique));
            if (!applique) etat.SkipWithError("Auto did not apply its values");
            const auto& t = reprises.back();
            premiers.push_back(t.front());
            medianes.push_back(quantile(t, 0.5));
            p999.push_back(quantile(t, 0.999));
            maxima.push_back(*std::max_element(t.begin(), t.end()));
        }
        std::vector<double> recurrent(reprises.front().size());
        for (std::size_t k = 0; k < recurrent.size(); ++k)
        {
            recurrent[k] = reprises[0][k];
            for (const auto& t : reprises) recurrent[k] = std::min(recurrent[k], t[k]);
        }
        const auto pire = std::max_element(recurrent.begin(), recurrent.end());
        const double mediane = quantile(medianes, 0.5);
        etat.counters["mediane_us"] = 1e6 * mediane;
        etat.counters["p99.9_us"] = 1e6 * quantile(p999, 0.5);
        etat.counters["max_us"] = 1e6 * quantile(maxima, 0.5);
        etat.counters["recurrent_us"] = 1e6 * *pire;
        etat.counters["recurrent_a_s"] =
            static_cast<double>((pire - recurrent.begin()) * BLOC) / ECHANTILLONNAGE;
        etat.counters["recurrent_sur_mediane"] = *pire / mediane;
        etat.counters["premier_us"] = 1e6 * quantile(premiers, 0.5);
        etat.counters["fautes"] = static_cast<double>(fautesTotal);
        etat.counters["fautes_premier"] = static_cast<double>(fautesPremier);
    }
}
BENCHMARK(PireBloc)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
