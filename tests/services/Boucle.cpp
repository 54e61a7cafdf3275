#include "tests/services/Boucle.h"

#include <juce_events/juce_events.h>

namespace juce
{
// Exported by the framework's event loop; its own plug-in client pumps the queue with it.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace essai
{
namespace
{
void unTour()
{
    if (!juce::dispatchNextMessageOnSystemQueue(true)) juce::Thread::sleep(1);
}
} // namespace

void pomper(int millisecondes)
{
    const auto fin = juce::Time::getMillisecondCounterHiRes() + millisecondes;
    while (juce::Time::getMillisecondCounterHiRes() < fin) unTour();
}

bool attendreQue(const std::function<bool()>& condition, int delaiMs)
{
    const auto fin = juce::Time::getMillisecondCounterHiRes() + delaiMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= fin) return condition();
        unTour();
    }
    return true;
}
} // namespace essai
