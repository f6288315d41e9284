/*
 * Reads the system's wall clock and time zone for a recording.
 */
#include "RecordingClock.h"

#include <chrono>
#include <ctime>

std::int64_t RecordingClock::SystemUtcMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int RecordingClock::SystemLocalOffsetSeconds(std::int64_t utcMs) {
    const std::time_t t = static_cast<std::time_t>(utcMs / 1000);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        // Without a local time the offset falls back to UTC.
        return 0;
    }
    // Seconds east of UTC: 3600 for a zone one hour ahead.
    return static_cast<int>(local.tm_gmtoff);
}
