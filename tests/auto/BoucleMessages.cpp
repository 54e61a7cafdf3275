/*
 * Pairs a test thread with the JUCE message loop: work is posted to the loop, and the test thread
 * learns of its outcome from an event or by polling.
 */
#include "tests/auto/BoucleMessages.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <thread>

namespace essai
{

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
    // Joining first means `statut` is read after its last write.
    tests.join();
    return statut;
}

bool surMessages(const std::function<void()>& f, int delaiMs)
{
    // Shared ownership: after a timeout the callback may still run and signal once this function
    // has returned.
    auto fait = std::make_shared<juce::WaitableEvent>();
    juce::MessageManager::callAsync(
        [f, fait]
        {
            f();
            fait->signal();
        });
    return fait->wait(delaiMs);
}

bool attendreQue(const std::function<bool()>& condition, int delaiMs)
{
    const auto fin = juce::Time::getMillisecondCounterHiRes() + delaiMs;
    while (!condition())
    {
        // Checked once more, for a change during the last sleep.
        if (juce::Time::getMillisecondCounterHiRes() >= fin) return condition();
        juce::Thread::sleep(2);
    }
    return true;
}

} // namespace essai
