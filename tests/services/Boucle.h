#pragma once

#include <functional>

// The test's main thread is the message thread: these run its queue while a test waits, so the
// link's callbacks arrive as they would in a host. Every wait is bounded.
namespace essai
{
void pomper(int millisecondes);
// True as soon as the condition holds, false when the delay has passed first.
bool attendreQue(const std::function<bool()>& condition, int delaiMs);
} // namespace essai
