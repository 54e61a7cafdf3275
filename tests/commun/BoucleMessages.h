#pragma once

#include <functional>

// The framework's message loop in a test executable, run in one of two ways:
// - executerSurFilMessages: the tests run on the main thread, which is the message thread; they
//   run its queue themselves while they wait (pomper, attendreQue), so callbacks arrive as they
//   would in a host;
// - executerAvecBoucle: the main thread runs the loop for the whole run, as a host's would; the
//   tests run on another thread, which also plays the audio thread, and hand work to the loop
//   with surMessages.
// Every wait is bounded.
namespace essai
{
// Returns the suite's status.
int executerSurFilMessages(int argc, char** argv);
int executerAvecBoucle(int argc, char** argv);

// Runs f on the message thread and waits for it; false when it had not started in time (it then
// never runs).
bool surMessages(const std::function<void()>& f, int delaiMs = 10000);
// With executerAvecBoucle: runs f on the message thread between two messages, not inside one, so
// that f may run the queue itself; same guarantee and answer as surMessages.
bool entreMessages(const std::function<void()>& f, int delaiMs = 10000);

// Both run the queue meanwhile when called on the message thread; elsewhere the thread sleeps.
void pomper(int millisecondes);
// True as soon as the condition holds; false when the delay has passed first.
bool attendreQue(const std::function<bool()>& condition, int delaiMs);
// On the message thread, outside any message: runs every callback posted before the call, then
// what is already pending; false if the first part outlasted the delay.
bool vider(int delaiMs = 1000);

// High-resolution milliseconds: the clock of every wait here.
double maintenant();
} // namespace essai
