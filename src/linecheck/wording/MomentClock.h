#pragma once

#include "LineCheckWording.h"

#include <chrono>
#include <cstdint>

// The words for a moment of the record as a person reads it: the local time of day,
// "14:02:10". Converted only when the words are made, never per cycle.

// The live check: its moments are the steady clock's, `steadyNow` and `wallNow` the same instant.
MomentText LiveMoments(std::chrono::steady_clock::time_point steadyNow,
                       std::chrono::system_clock::time_point wallNow);
// A log judged from disk: its moments count milliseconds from the start of its first
// recording, which began at `startUtcMs` (ms since the Unix epoch).
MomentText LogMoments(std::int64_t startUtcMs);
// The local time of day of a moment in ms since the Unix epoch.
std::string LocalTimeOfDay(std::int64_t utcMs);
