/*
 * Turns a steady-clock moment into local "hh:mm:ss" text: LiveMoments and LogMoments return a
 * lambda that maps the moment to milliseconds since the Unix epoch and passes them to
 * LocalTimeOfDay.
 */
#include "MomentClock.h"

#include <cstdio>
#include <ctime>

std::string LocalTimeOfDay(std::int64_t utcMs) {
    const std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

MomentText LiveMoments(std::chrono::steady_clock::time_point steadyNow,
                       std::chrono::system_clock::time_point wallNow) {
    const std::int64_t nowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(wallNow.time_since_epoch()).count();
    // Both instants are captured by value, so the offset is fixed at the call: a moment 5,000 ms
    // before steadyNow reads five seconds before wallNow.
    return [steadyNow, nowMs](std::chrono::steady_clock::time_point t) {
        return LocalTimeOfDay(
            nowMs - std::chrono::duration_cast<std::chrono::milliseconds>(steadyNow - t).count());
    };
}

MomentText LogMoments(std::int64_t startUtcMs) {
    return [startUtcMs](std::chrono::steady_clock::time_point t) {
        return LocalTimeOfDay(
            startUtcMs +
            std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
    };
}
