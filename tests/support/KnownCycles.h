#pragma once

// Shown cycles at known angles, as the scan worker hands them over, for the position server.

#include "CycleValues.h"

#include <chrono>

// A cycle decoded in BCD with 3600 pulses a turn: a tenth of a degree a step, so the angles are
// azimuthTenths / 10 and elevationTenths / 10 degrees, complete at `at`.
inline ShownCycle
CycleAt(int azimuthTenths, int elevationTenths,
        std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now()) {
    ShownCycle shown{};
    shown.Modes.AzBin = true;
    shown.Modes.ElBin = true;
    shown.Settings.AzPuls = 3600;
    shown.Settings.ElPuls = 3600;
    shown.AzBin = azimuthTenths;
    shown.ElBin = elevationTenths;
    shown.CycleTime = at;
    return shown;
}
