#pragma once

#include <functional>

namespace test {

// Runs the Qt event loop in short slices until the condition holds or the time is up;
// returns whether the condition held. Workers report through the event loop, so tests
// must wait here rather than sleep.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);

}
