#pragma once

#include "CycleRecord.h"

#include <chrono>
#include <cstdint>
#include <vector>

// A point of the position trace.
struct TracePoint {
    double seconds = 0;        // before the newest cycle of the record (0 or less)
    std::int32_t position = 0; // in steps, the excess taken off
    bool jump = false;         // a jump from the point before
};

// One axis's positions over the last span of the record, oldest first, each marked when it
// jumped from the one before (more than 1/jumpDivisor of a turn); an axis without a code gives
// no points.
std::vector<TracePoint> TracePoints(const CycleRecord& record, bool elevation,
                                    std::chrono::seconds span, int jumpDivisor);
