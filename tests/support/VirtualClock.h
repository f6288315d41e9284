#pragma once

#include "MonotonicClock.h"

#include <atomic>
#include <chrono>

// A monotonic clock that moves only when told to. Readable from any thread.
class VirtualClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    TimePoint Now() const { return TimePoint(std::chrono::steady_clock::duration(ticks_.load())); }
    void Advance(std::chrono::steady_clock::duration step) { ticks_.fetch_add(step.count()); }
    void AdvanceMs(unsigned ms) { Advance(std::chrono::milliseconds(ms)); }

    // As the clock a rig or a scan cycle takes; the VirtualClock must outlive its users.
    MonotonicClock Clock() const {
        return [this] { return Now(); };
    }

private:
    // Starts an hour in, so that nothing mistakes it for an unset time.
    std::atomic<std::chrono::steady_clock::rep> ticks_{
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::hours(1))
            .count()};
};
