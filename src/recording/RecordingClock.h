#pragma once

#include "MonotonicClock.h"

#include <cstdint>
#include <functional>

// The clocks a recording reads: the monotonic one its rows' times and its waits are measured
// on, and the wall clock (UTC, and the local offset) only at its start. Tests give virtual ones.
struct RecordingClock {
    MonotonicClock steady = RealMonotonicClock;
    std::function<std::int64_t()> utcMs = SystemUtcMs;
    std::function<int(std::int64_t utcMs)> localOffsetSeconds = SystemLocalOffsetSeconds;

    static std::int64_t SystemUtcMs();
    // The offset east of UTC of the system's time zone at that instant.
    static int SystemLocalOffsetSeconds(std::int64_t utcMs);
};
