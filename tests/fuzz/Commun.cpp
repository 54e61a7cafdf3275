#include "tests/fuzz/Commun.h"

#include "tests/fuzz/Echec.h"
#include "tests/commun/FauxAnalyseur.h"

#include <cmath>
#include <cstdlib>

namespace juce
{
// Exported by the framework's event loop; its own plug-in client pumps the queue with it.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace fuzz
{
namespace
{
juce::ScopedJuceInitialiser_GUI* initialisation = nullptr;
std::function<void()>* destructionFinale = nullptr;

void sortir()
{
    (*destructionFinale)();
    delete initialisation;
}
} // namespace

void initialiserJuce()
{
    // Destroyed by `sortir` only: a static would go before the objects that use the framework.
    if (initialisation == nullptr) initialisation = new juce::ScopedJuceInitialiser_GUI();
}

void detruireALaSortie(std::function<void()> destruction)
{
    // Registered after the framework's own static objects exist, so that it runs before they go.
    destructionFinale = new std::function<void()>(std::move(destruction));
    std::atexit(sortir);
}

void pomperMessages(int maximum)
{
    for (int i = 0; i < maximum && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

int choisirPorts()
{
    return FauxAnalyseur::choisirPremierPort();
}

void verifierParametres(juce::AudioProcessor& processeur, const char* apres)
{
    for (auto* parametre : processeur.getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*>(parametre))
        {
            const float v = p->getValue();
            const auto plage = p->getNormalisableRange();
            const float brut = plage.convertFrom0to1(juce::jlimit(0.0f, 1.0f, v));
            if (!std::isfinite(v) || v < 0.0f || v > 1.0f || !std::isfinite(brut) || brut < plage.start ||
                brut > plage.end)
                echec("after %s: parameter %s at %g (plain %g)", apres, p->getParameterID().toRawUTF8(),
                      static_cast<double>(v), static_cast<double>(brut));
        }
}

void verifierSon(juce::AudioProcessor& processeur, int taille, const char* apres)
{
    juce::AudioBuffer<float> tampon(2, taille);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < taille; ++i)
            tampon.setSample(c, i, 0.5f * static_cast<float>(std::sin(0.03 * i + c)));
    juce::MidiBuffer midi;
    processeur.processBlock(tampon, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < taille; ++i)
        {
            const float v = tampon.getSample(c, i);
            if (!std::isfinite(v) || std::fabs(v) >= 100.0f)
                echec("after %s: output %g at channel %d, sample %d", apres, static_cast<double>(v), c, i);
        }
}
} // namespace fuzz
