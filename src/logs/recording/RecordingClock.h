#pragma once

#include "MonotonicClock.h"

#include <cstdint>
#include <functional>

// The clocks a recording reads: the monotonic one its rows' times and its waits are measured
// on (the cycles' time stamps are on it), the time the PC has slept, and the wall clock (UTC,
// and the local offset) only at its start. Tests give virtual ones.
struct RecordingClock {
    MonotonicClock steady = RealMonotonicClock;
    // How long the PC has slept since it booted (CLOCK_BOOTTIME less CLOCK_MONOTONIC, which
    // stops while it sleeps): a recording adds what it grew by to its rows' times and its files'
    // names, so that a suspend shows as a gap and the names keep to the wall clock.
    std::function<std::chrono::nanoseconds()> slept = SystemSlept;
    std::function<std::int64_t()> utcMs = SystemUtcMs;
    std::function<int(std::int64_t utcMs)> localOffsetSeconds = SystemLocalOffsetSeconds;

    static std::int64_t SystemUtcMs();
    static std::chrono::nanoseconds SystemSlept();
    // The offset east of UTC of the system's time zone at that instant.
    static int SystemLocalOffsetSeconds(std::int64_t utcMs);
};
