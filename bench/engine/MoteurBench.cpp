// Cost of the engine per stereo sample at 48 kHz, in 10 ms blocks as the processor calls it.
#include "engine/Moteur.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace modulation
{
// The engine without the warm-up of its inactive Flanger and Phaser (see Moteur.h), stereo.
struct BancSansRechauffe
{
    static void traiter(Moteur& moteur, float* const* canaux, int n, const Reglages& reglages)
    {
        moteur.traiterAvec<false>(canaux, 2, n, reglages, nullptr);
    }
};
} // namespace modulation

namespace
{
using modulation::Moteur;
using modulation::Reglages;

constexpr double ECHANTILLONNAGE = 48000.0;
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
            const double t = i / ECHANTILLONNAGE;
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
    etat.counters["temps_reel"] =
        benchmark::Counter(echantillons / ECHANTILLONNAGE, benchmark::Counter::kIsRate);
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
    moteur->preparer(ECHANTILLONNAGE, BLOC, 2);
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
    moteur->preparer(ECHANTILLONNAGE, BLOC, 2);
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

// What the warm-up of the inactive Flanger and Phaser costs while Chorus plays (the shared input-side
// analysis and envelope, the Flanger's two line writes): two real engines, one processing as always,
// the other the same engine code with only that warm-up left out. They take the same blocks in turn,
// in alternating order, so that both see the same machine state; the warm-up is the difference.
// avec = per sample with the warm-up (what Chorus costs), sans = without it, rechauffe = avec - sans.
// (The Time column is eight blocks through both engines.)
void Rechauffe(benchmark::State& etat)
{
    constexpr int GROUPE = 8; // blocks per reading of the clock, which is a system call
    constexpr int TAILLE = GROUPE * BLOC;
    const Reglages r = reglages(0, static_cast<int>(etat.range(0)));
    auto avec = std::make_unique<Moteur>();
    auto sans = std::make_unique<Moteur>();
    avec->preparer(ECHANTILLONNAGE, BLOC, 2);
    sans->preparer(ECHANTILLONNAGE, BLOC, 2);
    std::vector<float> ga(TAILLE), da(TAILLE), gs(TAILLE), ds(TAILLE);
    const Source& s = source();
    long groupe = 0;
    auto charger = [&]
    {
        const auto debut = static_cast<std::size_t>((groupe++ * TAILLE) % LONGUEUR);
        const std::size_t premiers = std::min<std::size_t>(TAILLE, LONGUEUR - debut);
        for (auto [source, copies] :
             {std::pair{&s.g, std::pair{&ga, &gs}}, std::pair{&s.d, std::pair{&da, &ds}}})
            for (std::vector<float>* v : {copies.first, copies.second})
            {
                std::memcpy(v->data(), source->data() + debut, premiers * sizeof(float));
                std::memcpy(v->data() + premiers, source->data(), (TAILLE - premiers) * sizeof(float));
            }
    };
    // The thread's CPU time, as the other cases' per-sample figures: time spent preempted by other
    // processes does not count.
    auto chronometrer = [](auto&& traiter)
    {
        timespec debut{}, fin{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &debut);
        traiter();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &fin);
        return static_cast<double>(fin.tv_sec - debut.tv_sec) +
               1e-9 * static_cast<double>(fin.tv_nsec - debut.tv_nsec);
    };
    auto unAvec = [&]
    {
        return chronometrer(
            [&]
            {
                for (int b = 0; b < TAILLE; b += BLOC)
                {
                    float* canaux[2] = {ga.data() + b, da.data() + b};
                    avec->traiter(canaux, 2, BLOC, r, nullptr);
                }
            });
    };
    auto unSans = [&]
    {
        return chronometrer(
            [&]
            {
                for (int b = 0; b < TAILLE; b += BLOC)
                {
                    float* canaux[2] = {gs.data() + b, ds.data() + b};
                    modulation::BancSansRechauffe::traiter(*sans, canaux, BLOC, r);
                }
            });
    };

    // Past the start-up; Chorus must come out the same from both, or they differ in more than the warm-up.
    for (int i = 0; i < 25; ++i)
    {
        charger();
        unAvec();
        unSans();
        if (std::memcmp(ga.data(), gs.data(), TAILLE * sizeof(float)) != 0 ||
            std::memcmp(da.data(), ds.data(), TAILLE * sizeof(float)) != 0)
        {
            etat.SkipWithError("the engine without its warm-up plays Chorus differently");
            return;
        }
    }
    double tempsAvec = 0.0, tempsSans = 0.0;
    for (auto _ : etat)
    {
        charger();
        if (groupe % 2 == 0)
        {
            tempsAvec += unAvec();
            tempsSans += unSans();
        }
        else
        {
            tempsSans += unSans();
            tempsAvec += unAvec();
        }
        benchmark::DoNotOptimize(ga.data());
        benchmark::DoNotOptimize(gs.data());
        benchmark::ClobberMemory();
    }
    const auto echantillons = static_cast<double>(etat.iterations()) * TAILLE;
    etat.counters["avec"] = tempsAvec / echantillons;
    etat.counters["sans"] = tempsSans / echantillons;
    etat.counters["rechauffe"] = (tempsAvec - tempsSans) / echantillons;
}
BENCHMARK(Rechauffe)->ArgName("voix")->Arg(2)->Arg(4);

// Preparing one more engine once the process has prepared one: the shared interpolation table is
// already built, what remains is sizing and clearing the lines.
void PreparerAutre(benchmark::State& etat)
{
    auto premier = std::make_unique<Moteur>();
    premier->preparer(ECHANTILLONNAGE, BLOC, 2);
    for (auto _ : etat)
    {
        auto autre = std::make_unique<Moteur>();
        autre->preparer(ECHANTILLONNAGE, BLOC, 2);
        benchmark::DoNotOptimize(autre.get());
    }
}
BENCHMARK(PreparerAutre)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
