#include "tests/commun/BoucleMessages.h"

#include "tools/FilMessages.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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

// The task entreMessages hands to the loop of executerAvecBoucle.
std::mutex verrouTache;
std::condition_variable tacheFaite;
std::function<void()> tache;
std::atomic<bool> arret{false};

void executerTache()
{
    const std::lock_guard<std::mutex> verrou(verrouTache);
    if (!tache) return;
    tache();
    tache = nullptr;
    tacheFaite.notify_all();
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
    int statut = 1;
    std::thread tests(
        [&]
        {
            statut = RUN_ALL_TESTS();
            arret = true;
            juce::MessageManager::callAsync([] {}); // wakes the loop
        });
    // The framework's own loop, with room between two messages for entreMessages.
    while (!arret)
    {
        juce::dispatchNextMessageOnSystemQueue(false);
        executerTache();
    }
    tests.join();
    return statut;
}

bool entreMessages(const std::function<void()>& f, int delaiMs)
{
    std::unique_lock<std::mutex> verrou(verrouTache);
    tache = f;
    if (!juce::MessageManager::callAsync([] {})) return (tache = nullptr), false;
    // The loop holds the lock while the task runs, so on a time-out it has not started and never will.
    if (!tacheFaite.wait_for(verrou, std::chrono::milliseconds(delaiMs), [] { return !tache; }))
    {
        tache = nullptr;
        return false;
    }
    return true;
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

bool vider(int delaiMs)
{
    jassert(juce::MessageManager::existsAndIsCurrentThread());
    // The queue is first in, first out: once a marker posted now has run, so has everything before
    // it. Then whatever is already pending runs too, for a short while, as a loop that never
    // empties (a plug-in's timers under a slow sanitizer) must not hold the caller.
    const auto fin = maintenant() + delaiMs;
    auto passe = std::make_shared<bool>(false);
    if (!juce::MessageManager::callAsync([passe] { *passe = true; })) return false;
    while (!*passe)
    {
        if (maintenant() >= fin) return false;
        juce::dispatchNextMessageOnSystemQueue(true);
    }
    const auto finPendants = std::min(fin, maintenant() + 50.0);
    while (maintenant() < finPendants && juce::dispatchNextMessageOnSystemQueue(true)) {}
    return true;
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
