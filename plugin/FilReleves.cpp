#include "plugin/FilReleves.h"

#include "engine/Parametre.h"
#include "services/Protocole.h"

#include <algorithm>
#include <cmath>

namespace
{
float enDecibels(float crete)
{
    return crete > 0.0f ? std::max(-150.0f, 20.0f * std::log10(crete)) : -150.0f;
}
} // namespace

ModulationProcessor::FilReleves::FilReleves(ModulationProcessor& p)
    : juce::Thread("Ondeval mesures"), processeur(p)
{
}

ModulationProcessor::FilReleves::~FilReleves()
{
    // run uses this object, so it has to end before the base class is destroyed; if the processor
    // has already stopped the thread, this returns at once.
    stopThread(2000);
}

juce::var ModulationProcessor::FilReleves::releves(float creteEntree, float creteSortie) const
{
    namespace P = modulation::parametre;
    const auto mode = modulation::arrondir(P::mode, processeur.valeursBrutes[P::mode]->load());
    return kerbane::reseau::objet(
        {{"type", "mesures"},
         {"entree", enDecibels(creteEntree)},
         {"sortie", enDecibels(creteSortie)},
         {"mode", modulation::NOMS_MODES[static_cast<size_t>(mode)]},
         {"correlation", processeur.lesReleves.correlation.load()},
         {"mono", processeur.lesReleves.perteMono.load()},
         {"rate", processeur.leMoteur.lfo().vitessePubliee.load(std::memory_order_relaxed)},
         {"tempo", processeur.lesReleves.tempoHote.load()}});
}

void ModulationProcessor::FilReleves::run()
{
    while (!threadShouldExit())
    {
        wait(300);
        if (threadShouldExit()) break;
        const double maintenant = juce::Time::getMillisecondCounterHiRes();
        // Taken on every round, so that peaks of a silent or unheard stretch are dropped.
        const float entree = processeur.lesReleves.creteEntree.exchange(0.0f);
        const float sortie = processeur.lesReleves.creteSortie.exchange(0.0f);
        if (!processeur.membreLien.connecte) continue;
        // With the last signal at 5000 ms, a round at 5999 still sends and one at 6000 does not.
        if (maintenant - processeur.lesReleves.dernierSignal.load() >= 1000.0) continue;
        processeur.membreLien.envoyer(releves(entree, sortie));
    }
}
