// The window's costs: opening it (construction and first paint, background decoded anew each
// time, at scale 1 and 2), a timer tick that finds nothing changed, and one frame of the display
// with audio playing. Needs a display (run under xvfb-run).
#include "editor/Ecran.h"
#include "editor/ModulationEditor.h"
#include "plugin/ModulationProcessor.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace
{
constexpr double ECHANTILLONNAGE = 48000.0;
constexpr int BLOC = 512;

// A prepared instance that has played two seconds of a chord, so rings and meters hold values.
std::unique_ptr<ModulationProcessor> instanceJouee(float mode)
{
    auto p = std::make_unique<ModulationProcessor>();
    p->setPlayConfigDetails(2, 2, ECHANTILLONNAGE, BLOC);
    p->prepareToPlay(ECHANTILLONNAGE, BLOC);
    auto& arbre = p->arbre();
    auto* parametre = arbre.getParameter("mode");
    parametre->setValueNotifyingHost(parametre->convertTo0to1(mode));
    juce::AudioBuffer<float> b(2, BLOC);
    juce::MidiBuffer midi;
    for (int bloc = 0, n = 0; bloc < static_cast<int>(2 * ECHANTILLONNAGE / BLOC); ++bloc)
    {
        for (int i = 0; i < BLOC; ++i, ++n)
        {
            const double t = n / ECHANTILLONNAGE;
            const float v =
                static_cast<float>(0.2 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277 * t)));
            b.setSample(0, i, v);
            b.setSample(1, i, 0.8f * v);
        }
        p->processBlock(b, midi);
    }
    return p;
}

// The first paint of a window at a scale in percent, 1:1 on the screen's pixels.
void ouverture(benchmark::State& etat)
{
    const double echelle = static_cast<double>(etat.range(0)) / 100;
    auto p = instanceJouee(0);
    for (auto _ : etat)
    {
        // Cold: the decoration is decoded again, as for a window opened a while after the last.
        juce::ImageCache::releaseUnusedImages();
        std::unique_ptr<ModulationEditor> editeur(dynamic_cast<ModulationEditor*>(p->createEditor()));
        editeur->choisirEchelle(echelle);
        auto image = editeur->createComponentSnapshot(editeur->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(ouverture)->Arg(75)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

void ticSansChangement(benchmark::State& etat)
{
    auto p = instanceJouee(0);
    std::unique_ptr<ModulationEditor> editeur(dynamic_cast<ModulationEditor*>(p->createEditor()));
    editeur->rafraichir();
    for (auto _ : etat) editeur->rafraichir();
}
BENCHMARK(ticSansChangement)->Unit(benchmark::kMicrosecond);

// One frame of the display after real audio, per mode: curves, cursor, goniometer, readouts.
void imageEcran(benchmark::State& etat)
{
    auto p = instanceJouee(static_cast<float>(etat.range(0)));
    std::unique_ptr<ModulationEditor> editeur(dynamic_cast<ModulationEditor*>(p->createEditor()));
    auto* ecran = editeur->findChildWithID("ecran");
    juce::Image image(juce::Image::ARGB, ecran->getWidth(), ecran->getHeight(), true);
    for (auto _ : etat)
    {
        juce::Graphics g(image);
        ecran->paintEntireComponent(g, true);
    }
}
BENCHMARK(imageEcran)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The Chorus's display frame in a window at a scale in percent.
void imageEcranEchelle(benchmark::State& etat)
{
    const auto echelle = static_cast<float>(etat.range(0)) / 100;
    auto p = instanceJouee(0);
    std::unique_ptr<ModulationEditor> editeur(dynamic_cast<ModulationEditor*>(p->createEditor()));
    auto* ecran = editeur->findChildWithID("ecran");
    juce::Image image(juce::Image::ARGB, juce::roundToInt(static_cast<float>(ecran->getWidth()) * echelle),
                      juce::roundToInt(static_cast<float>(ecran->getHeight()) * echelle), true);
    for (auto _ : etat)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(echelle));
        ecran->paintEntireComponent(g, true);
    }
}
BENCHMARK(imageEcranEchelle)->Arg(75)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI initialisation;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
