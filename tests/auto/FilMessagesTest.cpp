// The renderer's hand-over to the message thread (its Auto runs the controller through it): what
// it hands over either runs to its end before the caller goes on, or never runs.
#include "tests/commun/BoucleMessages.h"
#include "tools/FilMessages.h"

#include <atomic>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>

namespace
{
// Holds the message thread until `liberer` is called, at most ten seconds.
class MessagesBloques
{
public:
    MessagesBloques()
    {
        juce::MessageManager::callAsync(
            [b = bloque, l = libere]
            {
                b->signal();
                l->wait(10000);
            });
        EXPECT_TRUE(bloque->wait(10000));
    }
    ~MessagesBloques() { liberer(); }
    void liberer() { libere->signal(); }

private:
    std::shared_ptr<juce::WaitableEvent> bloque = std::make_shared<juce::WaitableEvent>(true),
                                         libere = std::make_shared<juce::WaitableEvent>(true);
};
} // namespace

TEST(FilMessages, WorkNotStartedByTheDeadlineNeverRuns)
{
    auto executions = std::make_shared<std::atomic<int>>(0);
    {
        MessagesBloques blocage;
        const double debut = essai::maintenant();
        EXPECT_THROW(surFilMessages([executions] { ++*executions; }, 100), std::runtime_error);
        EXPECT_LT(essai::maintenant() - debut, 2000.0);
    }
    // Everything queued before this has been handled once it returns.
    ASSERT_TRUE(essai::surMessages([] {}));
    EXPECT_EQ(executions->load(), 0) << "the caller has given up: its work must not run afterwards";
}

TEST(FilMessages, WorkUnderWayAtTheDeadlineIsWaitedFor)
{
    std::atomic<bool> fini{false};
    EXPECT_NO_THROW(surFilMessages(
        [&fini]
        {
            juce::Thread::sleep(300);
            fini = true;
        },
        50));
    EXPECT_TRUE(fini);
}

TEST(FilMessages, RunsOnTheMessageThreadAndPassesItsExceptionOn)
{
    bool surLeFil = false;
    surFilMessages([&] { surLeFil = juce::MessageManager::existsAndIsCurrentThread(); }, 10000);
    EXPECT_TRUE(surLeFil);
    EXPECT_THROW(surFilMessages([] { throw std::logic_error("panne"); }, 10000), std::logic_error);
}
