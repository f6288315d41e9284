/*
 * Decodes a shown cycle into two angles once, when Take gets it, and hands them out through At
 * until they are too old. At decodes nothing, so asking often is cheap.
 */
#include "LatestPosition.h"

#include "AxisSetup.h"
#include "CycleDecoding.h"

#include <limits>

namespace {

// The decoder's own expression, in the axis's setup as the cycle was decoded in it.
double AngleOfAxis(bool elevation, const ShownCycle& s) {
    const AxisSetup setup = AxisSetupOf(elevation, s.Modes, s.Settings);
    if (setup.code == AxisCode::None) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const std::int32_t position = elevation ? s.ElBin : s.AzBin;
    // The cast keeps the subtraction signed: position 5 with an excess of 10 gives -5.
    return AngleOf(setup.pulses, position - static_cast<std::int32_t>(setup.excess));
}

} // namespace

double AzimuthOf(const ShownCycle& s) {
    return AngleOfAxis(false, s);
}

double ElevationOf(const ShownCycle& s) {
    return AngleOfAxis(true, s);
}

void LatestPosition::Take(const ShownCycle& shown) {
    azimuth_ = AzimuthOf(shown);
    elevation_ = ElevationOf(shown);
    cycleTime_ = shown.CycleTime;
}

PositionState LatestPosition::At(std::chrono::steady_clock::time_point now) const {
    PositionState state;
    // Before the first Take there is no time to compare. An age of exactly StaleAfter still counts
    // as recent.
    if (!cycleTime_ || now - *cycleTime_ > StaleAfter) {
        return state;
    }
    state.azimuth = azimuth_;
    state.elevation = elevation_;
    state.recent = true;
    return state;
}
