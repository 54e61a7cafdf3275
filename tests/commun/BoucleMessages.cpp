#include "tests/commun/BoucleMessages.h"

#include "tools/FilMessages.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <stdexcept>
#include <thread>

namespace juce
{
// Exported by the framework's event loop; its own plug-in client pumps the queue with it.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace essai
{
namespace
{
// One message when there is one; otherwise a short sleep, so that a wait does not spin.
void unTour()
{
    if (juce::MessageManager::existsAndIsCurrentThread() && juce::dispatchNextMessageOnSystemQueue(true))
        return;
    juce::Thread::sleep(1);
}
} // namespace

int executerSurFilMessages(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI initialisation;
    return RUN_ALL_TESTS();
}

int executerAvecBoucle(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI initialisation;
    auto* messages = juce::MessageManager::getInstance();
    int statut = 1;
    std::thread tests(
        [&]
        {
            statut = RUN_ALL_TESTS();
            messages->stopDispatchLoop();
        });
    messages->runDispatchLoop();
    tests.join();
    return statut;
}

bool surMessages(const std::function<void()>& f, int delaiMs)
{
    // The renderer's hand-over: f runs whole or never, so it may use the caller's stack even when
    // the wait times out.
    try
    {
        surFilMessages(f, delaiMs);
        return true;
    }
    catch (const std::runtime_error&)
    {
        return false;
    }
}

void pomper(int millisecondes)
{
    const auto fin = maintenant() + millisecondes;
    while (maintenant() < fin) unTour();
}

bool attendreQue(const std::function<bool()>& condition, int delaiMs)
{
    const auto fin = maintenant() + delaiMs;
    while (!condition())
    {
        if (maintenant() >= fin) return condition();
        unTour();
    }
    return true;
}

double maintenant()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace essai
