#include "auto/Calcul.h"
#include "auto/Analyse.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace
{
constexpr double ECHANTILLONNAGE = 48000.0;

// Six seconds of stereo: decaying plucked notes with some noise, the right channel a little apart.
const juce::AudioBuffer<float>& passage()
{
    static const auto b = []
    {
        const int n = static_cast<int>(6.0 * ECHANTILLONNAGE);
        juce::AudioBuffer<float> a(2, n);
        // The fixed seed gives the same noise, and so the same input, on each run.
        juce::Random hasard(7);
        for (int i = 0; i < n; ++i)
        {
            const double t = i / ECHANTILLONNAGE;
            // Time since the current note began: a new note starts every 0.3 s, twenty in all, and
            // has decayed to about 8 % by its end.
            const double note = std::fmod(t, 0.3);
            // Climbs by semitones over five notes, then restarts: at 0.7 s the index is 2, about
            // 246.9 Hz.
            const double f = 220.0 * std::pow(2.0, static_cast<int>(t / 0.3) % 5 / 12.0);
            const double v = 0.4 * std::exp(-note / 0.12) * std::sin(2.0 * M_PI * f * note);
            a.setSample(0, i, static_cast<float>(v + 0.01 * (hasard.nextFloat() - 0.5f)));
            a.setSample(1, i, static_cast<float>(0.9 * v + 0.01 * (hasard.nextFloat() - 0.5f)));
        }
        return a;
    }();
    return b;
}

// The track name picks the profile, so each case measures one path: no name lets the sound decide.
void calculer(benchmark::State& etat, const char* piste)
{
    // Fetched before the loop so that building the passage is not timed.
    const auto& audio = passage();
    for (auto _ : etat)
    {
        auto r = modulation::automod::calculer(audio, ECHANTILLONNAGE, piste, 120.0, 4.0);
        benchmark::DoNotOptimize(r);
        if (r.erreur.isNotEmpty()) etat.SkipWithError(r.erreur.toRawUTF8());
    }
}

void analyser(benchmark::State& etat)
{
    for (auto _ : etat) benchmark::DoNotOptimize(modulation::automod::analyser(passage(), ECHANTILLONNAGE));
}
} // namespace

BENCHMARK_CAPTURE(calculer, au_son, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(calculer, choeurs_4_prises, "Choir")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(calculer, nappe_3_voix, "Pad")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(calculer, batterie_sans_moteur, "Drums")->Unit(benchmark::kMillisecond);
BENCHMARK(analyser)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
