#include "LatestPosition.h"

#include "Decode.h"

#include <limits>

namespace {

// The decoder's own expression: in BCD the excess a cycle was decoded with is 0.
double AngleOfAxis(bool gray, bool bcd, std::uint16_t pulses, std::int32_t position,
                   std::uint16_t excess) {
    if (!gray && !bcd) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return AngleOf(pulses, position - static_cast<std::int32_t>(excess));
}

} // namespace

double AzimuthOf(const TShownValues& s) {
    return AngleOfAxis(s.Modes.AzGray, s.Modes.AzBin, s.Settings.AzPuls, s.AzBin,
                       s.Settings.AzExcess);
}

double ElevationOf(const TShownValues& s) {
    return AngleOfAxis(s.Modes.ElGray, s.Modes.ElBin, s.Settings.ElPuls, s.ElBin,
                       s.Settings.ElExcess);
}

void LatestPosition::Take(const TShownValues& shown) {
    azimuth_ = AzimuthOf(shown);
    elevation_ = ElevationOf(shown);
    cycleTime_ = shown.CycleTime;
}

PositionState LatestPosition::At(std::chrono::steady_clock::time_point now) const {
    PositionState state;
    if (!cycleTime_ || now - *cycleTime_ > StaleAfter) {
        return state;
    }
    state.azimuth = azimuth_;
    state.elevation = elevation_;
    state.recent = true;
    return state;
}
