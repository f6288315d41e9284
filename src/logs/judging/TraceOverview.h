#pragma once

#include "CodeTable.h"
#include "CycleValues.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// A point of a whole log's trace.
struct OverviewPoint {
    double seconds = 0;        // since the log's first row
    std::int32_t position = 0; // in steps, the excess taken off
    bool jump = false;         // a jump from the point before (or from one left out since)
    bool gapBefore = false;    // cycles are missing before it: no line is drawn across
};

// One axis's positions over a whole log, however long, in a bounded number of points: when
// they fill up, every second point is left out and from then on only every second cycle is
// taken, so the trace covers the log evenly. A jump is never lost: a point left out hands its
// jump and gap marks to the next point kept. The first jump's time is kept exactly.
class TraceOverview {
public:
    static constexpr std::size_t MaximumPoints = 4096;

    TraceOverview(bool elevation, int jumpDivisor) : elevation_(elevation), divisor_(jumpDivisor) {}

    // One cycle, `seconds` after the log's first row; `gap` when cycles are missing before it.
    void Add(const ShownCycle& cycle, double seconds, bool gap);

    bool Elevation() const { return elevation_; }
    const std::vector<OverviewPoint>& Points() const { return points_; }
    std::optional<double> FirstJump() const { return firstJump_; }
    double LastSeconds() const { return last_; }

private:
    void Keep(const OverviewPoint& p);

    bool elevation_;
    int divisor_;
    std::vector<OverviewPoint> points_;
    std::size_t stride_ = 1;    // every stride-th cycle is kept
    std::size_t sinceKept_ = 0; // cycles since the last one kept
    bool pendingJump_ = false, pendingGap_ = false;
    bool havePrevious_ = false;
    AxisSetup previousSetup_;
    std::int32_t previous_ = 0;
    std::optional<double> firstJump_;
    double last_ = 0;
};
