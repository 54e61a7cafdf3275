#pragma once

#include <functional>
#include <stdexcept>

// Runs f on the message thread and waits for it. Either f has run to its end when this returns,
// or it never runs: when the message thread has not started f within delaiMs, f is cancelled and
// this throws std::runtime_error, so f may refer to the caller's stack. A call already under way
// at the deadline is waited for. An exception thrown by f is thrown again here.
void surFilMessages(std::function<void()> f, int delaiMs);
