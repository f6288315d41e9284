#pragma once

#include "LineCheckFindings.h"

#include <chrono>
#include <vector>

// Where a line's fault began or was seen gone, as the trace marks it: every stretch told with a
// time, for each line once (a swapped pair's stretches mark both its lines).
struct FaultMoment {
    std::chrono::steady_clock::time_point at;
    bool began = true; // false: seen gone
    EncoderLine line;
    bool operator==(const FaultMoment&) const = default;
};

// Oldest first.
std::vector<FaultMoment> FaultMoments(const LineCheckFindings& findings);
