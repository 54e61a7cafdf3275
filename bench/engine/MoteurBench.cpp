// Cost of the engine per stereo sample at 48 kHz, in 10 ms blocks as the processor calls it.
#include "engine/Analytique.h"
#include "engine/Ligne.h"
#include "engine/Moteur.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
using modulation::Moteur;
using modulation::Reglages;

constexpr double FS = 48000.0;
constexpr int BLOC = 480;
constexpr int LONGUEUR = 48000; // one second of source, looped

struct Source
{
    std::vector<float> g, d;
    Source()
    {
        std::mt19937 gen(3);
        std::uniform_real_distribution<float> bruit(-0.05f, 0.05f);
        for (int i = 0; i < LONGUEUR; ++i)
        {
            const double t = i / FS;
            g.push_back(static_cast<float>(0.3 * std::sin(2.0 * M_PI * 220.0 * t) +
                                           0.1 * std::sin(2.0 * M_PI * 1870.0 * t)) +
                        bruit(gen));
            d.push_back(static_cast<float>(0.3 * std::sin(2.0 * M_PI * 330.0 * t) +
                                           0.1 * std::sin(2.0 * M_PI * 2630.0 * t)) +
                        bruit(gen));
        }
    }
};

const Source& source()
{
    static const Source s;
    return s;
}

// Seconds per stereo sample (shown with an SI prefix, e.g. "114.8n") and times faster than real time.
void compteurs(benchmark::State& etat)
{
    const auto echantillons = static_cast<double>(etat.iterations()) * BLOC;
    etat.counters["par_echantillon"] =
        benchmark::Counter(echantillons, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    etat.counters["temps_reel"] = benchmark::Counter(echantillons / FS, benchmark::Counter::kIsRate);
}

// Settings that keep every smoothed value on the move: they change a little every block.
Reglages glissants(Reglages r, long bloc)
{
    const double t = static_cast<double>(bloc) / 100.0; // seconds
    r.depth = static_cast<float>(50.0 + 40.0 * std::sin(2.0 * M_PI * 0.3 * t));
    r.mix = static_cast<float>(50.0 + 30.0 * std::sin(2.0 * M_PI * 0.23 * t));
    r.largeur = static_cast<float>(70.0 + 30.0 * std::sin(2.0 * M_PI * 0.17 * t));
    r.coupeHaut = static_cast<float>(8000.0 + 4000.0 * std::sin(2.0 * M_PI * 0.19 * t));
    r.delaiChorus = static_cast<float>(15.0 + 10.0 * std::sin(2.0 * M_PI * 0.11 * t));
    r.delaiDoubler = static_cast<float>(25.0 + 10.0 * std::sin(2.0 * M_PI * 0.13 * t));
    r.detune = static_cast<float>(20.0 + 10.0 * std::sin(2.0 * M_PI * 0.07 * t));
    r.feedback = static_cast<float>(60.0 * std::sin(2.0 * M_PI * 0.05 * t));
    return r;
}

void lancer(benchmark::State& etat, const Reglages& base, bool glisse)
{
    auto moteur = std::make_unique<Moteur>();
    moteur->preparer(FS, BLOC, 2);
    std::vector<float> g(BLOC), d(BLOC);
    float* canaux[2] = {g.data(), d.data()};
    const Source& s = source();
    long bloc = 0;
    auto unBloc = [&]
    {
        const auto debut = static_cast<std::size_t>((bloc * BLOC) % LONGUEUR);
        std::memcpy(g.data(), s.g.data() + debut, BLOC * sizeof(float));
        std::memcpy(d.data(), s.d.data() + debut, BLOC * sizeof(float));
        moteur->traiter(canaux, 2, BLOC, glisse ? glissants(base, bloc) : base, nullptr);
        ++bloc;
    };
    for (int i = 0; i < 200; ++i) unBloc(); // past the start-up, smoothing at rest when steady
    for (auto _ : etat)
    {
        unBloc();
        benchmark::DoNotOptimize(g.data());
        benchmark::ClobberMemory();
    }
    compteurs(etat);
}

Reglages reglages(int mode, int voix = 2)
{
    Reglages r;
    r.mode = mode;
    r.voix = voix;
    return r;
}

void Chorus(benchmark::State& etat)
{
    lancer(etat, reglages(0, static_cast<int>(etat.range(0))), etat.range(1) != 0);
}
BENCHMARK(Chorus)->ArgNames({"voix", "glisse"})->ArgsProduct({{1, 2, 3, 4}, {0, 1}});

void Doubler(benchmark::State& etat)
{
    lancer(etat, reglages(3, 4), etat.range(0) != 0);
}
BENCHMARK(Doubler)->ArgName("glisse")->Arg(0)->Arg(1);

// Flanger and Phaser: depth 0 (standing), full depth (sweeping), and every setting gliding.
void Flanger(benchmark::State& etat)
{
    Reglages r = reglages(1);
    r.depth = etat.range(0) == 0 ? 0.0f : 100.0f;
    r.feedback = 80.0f;
    lancer(etat, r, etat.range(0) == 2);
}
BENCHMARK(Flanger)->ArgName("fixe0_balaye1_glisse2")->Arg(0)->Arg(1)->Arg(2);

void Phaser(benchmark::State& etat)
{
    Reglages r = reglages(2);
    r.depth = etat.range(0) == 0 ? 0.0f : 100.0f;
    r.feedback = 80.0f;
    lancer(etat, r, etat.range(0) == 2);
}
BENCHMARK(Phaser)->ArgName("fixe0_balaye1_glisse2")->Arg(0)->Arg(1)->Arg(2);

// Feedback 95 %, fully wet: loud sound, then either the same sound on (queue = 0) or silence
// (queue = 1). The decaying tail must not cost more than the sound itself.
void Queue(benchmark::State& etat)
{
    auto moteur = std::make_unique<Moteur>();
    moteur->preparer(FS, BLOC, 2);
    Reglages r = reglages(static_cast<int>(etat.range(0)));
    r.feedback = 95.0f;
    r.mix = 100.0f;
    const bool silence = etat.range(1) != 0;
    std::vector<float> g(BLOC), d(BLOC);
    float* canaux[2] = {g.data(), d.data()};
    const Source& s = source();
    long bloc = 0;
    auto sonner = [&]
    {
        const auto debut = static_cast<std::size_t>((bloc++ * BLOC) % LONGUEUR);
        for (std::size_t i = 0; i < BLOC; ++i)
        {
            g[i] = 2.0f * s.g[debut + i];
            d[i] = 2.0f * s.d[debut + i];
        }
    };
    for (int i = 0; i < 100; ++i)
    {
        sonner();
        moteur->traiter(canaux, 2, BLOC, r, nullptr);
    }
    for (auto _ : etat)
    {
        if (silence)
        {
            std::memset(g.data(), 0, BLOC * sizeof(float));
            std::memset(d.data(), 0, BLOC * sizeof(float));
        }
        else
            sonner();
        moteur->traiter(canaux, 2, BLOC, r, nullptr);
        benchmark::DoNotOptimize(g.data());
    }
    compteurs(etat);
}
BENCHMARK(Queue)->ArgNames({"mode", "queue"})->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

// What an inactive Flanger and Phaser cost while another mode plays: the shared input-side analysis
// and envelope, and the Flanger's two line writes (the same calls the engine makes per sample).
void Rechauffe(benchmark::State& etat)
{
    modulation::Analytique analyse;
    modulation::Ligne gauche, droite;
    gauche.preparer(4096, 1);
    droite.preparer(4096, 1);
    double enveloppe = 0.0;
    const double attaque = 1.0 - std::exp(-1.0 / (0.002 * FS)), relache = 1.0 - std::exp(-1.0 / (0.4 * FS));
    const Source& s = source();
    int ecriture = 0;
    long bloc = 0;
    for (auto _ : etat)
    {
        const auto debut = static_cast<std::size_t>((bloc++ * BLOC) % LONGUEUR);
        for (std::size_t i = debut; i < debut + BLOC; ++i)
        {
            const double xg = s.g[i], xd = s.d[i];
            modulation::Paire a, b;
            analyse.pas(modulation::Paire{xg, xd}, a, b);
            const double m = std::sqrt((a[0] * a[0] + b[0] * b[0] + a[1] * a[1] + b[1] * b[1]) / 2.0);
            enveloppe += (m - enveloppe) * (m > enveloppe ? attaque : relache);
            gauche.ecrire(ecriture, static_cast<float>(xg));
            droite.ecrire(ecriture, static_cast<float>(xd));
            ecriture = (ecriture + 1) & 4095;
        }
        benchmark::DoNotOptimize(enveloppe);
    }
    compteurs(etat);
}
BENCHMARK(Rechauffe);

} // namespace

BENCHMARK_MAIN();
