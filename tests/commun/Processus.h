#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

// A program left running beside a test (a display server, a window manager, a host), started with
// the test's environment plus the variables given, its output in a log file; stopped with SIGTERM
// (SIGKILL if it outlasts the delay) when the object goes.
namespace essai
{
class Processus
{
public:
    // `environnement`: NAME=VALUE entries that replace or add to the test's own.
    Processus(const juce::StringArray& commande, const juce::StringArray& environnement,
              const juce::File& journal);
    ~Processus();

    bool lance() const { return pid > 0; }
    bool enVie();
    // Its exit status once it has stopped, -1 if it had to be killed.
    int arreter(int delaiMs = 5000);

private:
    pid_t pid = -1;
    int statut = -1;
    bool fini = false;

    JUCE_DECLARE_NON_COPYABLE(Processus)
};
} // namespace essai
