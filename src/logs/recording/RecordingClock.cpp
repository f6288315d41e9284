/*
 * Reads the system clocks afresh on each call and keeps nothing between calls.
 */
#include "RecordingClock.h"

#include <chrono>
#include <ctime>

std::chrono::nanoseconds RecordingClock::SystemSlept() {
    const auto read = [](clockid_t clock) {
        timespec t{};
        ::clock_gettime(clock, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    // Read between two readings of the monotonic clock, so that the difference is not a
    // scheduling delay.
    const auto before = read(CLOCK_MONOTONIC);
    const auto boot = read(CLOCK_BOOTTIME);
    const auto after = read(CLOCK_MONOTONIC);
    // The midpoint of the two monotonic readings stands for the instant boot was read. With before
    // 100 ms, after 104 ms and boot 5102 ms, the PC has slept 5000 ms.
    return boot - (before + (after - before) / 2);
}

std::int64_t RecordingClock::SystemUtcMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int RecordingClock::SystemLocalOffsetSeconds(std::int64_t utcMs) {
    const std::time_t t = static_cast<std::time_t>(utcMs / 1000);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        // A time that cannot be converted counts as UTC.
        return 0;
    }
    return static_cast<int>(local.tm_gmtoff);
}
