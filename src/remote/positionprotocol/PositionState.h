#pragma once

#include <limits>

// The position a server gives out at one moment.
struct PositionState {
    // Each axis's angle in degrees, the same double the main window's angle text rounds; NaN
    // for an axis that has none (0 pulses per turn, or decoded in neither code).
    double azimuth = std::numeric_limits<double>::quiet_NaN();
    double elevation = std::numeric_limits<double>::quiet_NaN();
    // Whether a cycle came recently enough (see StaleAfter in LatestPosition.h); without one the
    // angles are not served, whatever they are.
    bool recent = false;
};
