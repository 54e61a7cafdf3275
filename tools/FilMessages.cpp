#include "tools/FilMessages.h"

#include <exception>
#include <juce_events/juce_events.h>
#include <memory>
#include <mutex>

void surFilMessages(std::function<void()> f, int delaiMs)
{
    // Shared with the queued call, which may outlive this frame.
    struct Partage
    {
        std::mutex verrou; // held by the call while f runs, and by the caller when it gives up
        bool abandonne = false;
        bool fini = false;
        std::exception_ptr erreur;
        juce::WaitableEvent fait{true};
    };
    auto partage = std::make_shared<Partage>();

    const bool postee = juce::MessageManager::callAsync(
        [partage, f = std::move(f)]
        {
            const std::lock_guard<std::mutex> verrou(partage->verrou);
            if (partage->abandonne) return; // the caller has gone: f must not touch its frame
            try
            {
                f();
            }
            catch (...)
            {
                partage->erreur = std::current_exception();
            }
            partage->fini = true;
            partage->fait.signal();
        });
    if (!postee) throw std::runtime_error("there is no message thread");

    partage->fait.wait(delaiMs);
    const std::lock_guard<std::mutex> verrou(partage->verrou); // waits for a call under way
    if (!partage->fini)
    {
        partage->abandonne = true;
        throw std::runtime_error("the message thread does not answer");
    }
    if (partage->erreur) std::rethrow_exception(partage->erreur);
}
