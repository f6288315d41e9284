#pragma once

#include "CycleValues.h"
#include "PositionState.h"

#include <chrono>
#include <optional>

// A cycle normally comes every 270 ms, and about every 1.3 s while the UI thread holds up the
// scan's fresh reads as long as it may; older than this, the last cycle's position is no longer
// where the rotator points, and nothing is served until the next one.
inline constexpr std::chrono::seconds StaleAfter{2};

// The angles of an axis as the main window shows them for a shown cycle: the cycle's group
// values decoded with the pulses and excess it was decoded with, to the same double. An axis
// decoded in neither code gets NaN: the window then still shows an earlier cycle's angle, which
// is not where the encoder stands now.
double AzimuthOf(const ShownCycle& shown);
double ElevationOf(const ShownCycle& shown);

// The last shown cycle's angles and when its values were complete. Kept by a server on its own
// thread, fed by the queued copies of shown cycles; each step costs two multiplications.
class LatestPosition {
public:
    void Take(const ShownCycle& shown);
    // The position to serve at `now` (on the same steady clock as the cycles' CycleTime).
    PositionState At(std::chrono::steady_clock::time_point now) const;

private:
    double azimuth_ = 0.0;
    double elevation_ = 0.0;
    std::optional<std::chrono::steady_clock::time_point> cycleTime_;
};
