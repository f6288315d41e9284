#pragma once

#include <chrono>
#include <functional>

// A monotonic clock as a value, so that the simulated rig's motion and the scan cycle's time
// stamps can run in virtual time in tests. Must be callable from any thread.
using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

inline std::chrono::steady_clock::time_point RealMonotonicClock() {
    return std::chrono::steady_clock::now();
}
