/*
 * Turns the processor's shared readings into a message for the link, from a background thread. The
 * loop in run swaps the peaks out for zero, mesures adds the mode, stereo figures, rate and tempo,
 * and the link member sends the result. The processor is held by reference, so it must outlive the
 * thread.
 */
#include "plugin/FilMesures.h"

#include "engine/Parametre.h"
#include "services/Protocole.h"

#include <algorithm>
#include <cmath>

namespace
{
// Full scale 1.0 gives 0 dB and 0.5 about -6; zero skips the logarithm and, like anything quieter
// than -150 dB, reads as -150.
float enDecibels(float crete)
{
    return crete > 0.0f ? std::max(-150.0f, 20.0f * std::log10(crete)) : -150.0f;
}
} // namespace

ModulationProcessor::FilMesures::FilMesures(ModulationProcessor& p)
    : juce::Thread("Ondeval mesures"), processeur(p)
{
}

ModulationProcessor::FilMesures::~FilMesures()
{
    stopThread(2000);
}

juce::var ModulationProcessor::FilMesures::mesures(float creteEntree, float creteSortie) const
{
    namespace P = modulation::parametre;
    const auto mode = modulation::arrondir(P::mode, processeur.valeursBrutes[P::mode]->load());
    return kerbane::reseau::objet(
        {{"type", "mesures"},
         {"entree", enDecibels(creteEntree)},
         {"sortie", enDecibels(creteSortie)},
         {"mode", modulation::NOMS_MODES[static_cast<size_t>(mode)]},
         {"correlation", processeur.lesMesures.correlation.load()},
         {"mono", processeur.lesMesures.perteMono.load()},
         {"rate", processeur.leMoteur.vitessePubliee.load(std::memory_order_relaxed)},
         {"tempo", processeur.lesMesures.tempoHote.load()}});
}

void ModulationProcessor::FilMesures::run()
{
    while (!threadShouldExit())
    {
        wait(300);
        // stopThread ends the wait early, so without this second check a last message could go out
        // during shutdown.
        if (threadShouldExit()) break;
        const double maintenant = juce::Time::getMillisecondCounterHiRes();
        // Taken on every round, so that peaks of a silent or unheard stretch are dropped.
        const float entree = processeur.lesMesures.creteEntree.exchange(0.0f);
        const float sortie = processeur.lesMesures.creteSortie.exchange(0.0f);
        if (!processeur.membreLien.connecte) continue;
        if (maintenant - processeur.lesMesures.dernierSignal.load() >= 1000.0) continue;
        processeur.membreLien.envoyer(mesures(entree, sortie));
    }
}
