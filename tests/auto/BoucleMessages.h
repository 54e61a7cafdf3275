#pragma once

#include <functional>

// The test executable's main thread runs the framework's message loop for the whole run, as a
// host's would; the tests themselves run on another thread, which also plays the audio thread.
// Every wait is bounded.
namespace essai
{
// Runs the test suite beside the message loop; returns the suite's status.
int executerAvecBoucle(int argc, char** argv);

// Runs f on the message thread and waits for it; false when it did not finish in time.
bool surMessages(const std::function<void()>& f, int delaiMs = 10000);

// True as soon as the condition holds; false when the delay has passed first.
bool attendreQue(const std::function<bool()>& condition, int delaiMs);
} // namespace essai
