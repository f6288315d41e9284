#pragma once

// Cycles as the window shows them, made from log rows of a healthy Gray encoder pair, for
// feeding a recording; and what a recording of them must read back as.

#include "LogSamples.h"

#include <chrono>

namespace recorded {

// The n-th cycle, completed at `at`: the azimuth turning one step a cycle, the elevation
// sweeping.
inline ShownCycle Cycle(std::uint64_t n, std::chrono::steady_clock::time_point at) {
    const LogRow r = logsample::Row(0, static_cast<int>(n % 360), static_cast<int>(n % 91));
    ShownCycle v;
    v.Groups.AzLB() = r.Groups.AzLB();
    v.Groups.AzMB() = r.Groups.AzMB();
    v.Groups.AzHB() = r.Groups.AzHB();
    v.Groups.ElLB() = r.Groups.ElLB();
    v.Groups.ElHB() = r.Groups.ElHB();
    v.AzGray = r.AzGray;
    v.ElGray = r.ElGray;
    v.AzBin = r.AzBin;
    v.ElBin = r.ElBin;
    v.AzDegStr = r.AzAngle.data();
    v.ElDegStr = std::string(" ") + r.ElAngle.data();
    v.Modes = ModesOf(r);
    v.Settings = SettingsOf(r);
    v.CycleTime = at;
    v.Cycle = n;
    return v;
}

// The rows a recording started at `start` must hold for these cycles, marks included.
inline std::vector<LogRow> Rows(const std::vector<ShownCycle>& cycles,
                                std::chrono::steady_clock::time_point start) {
    CycleRows rows(start);
    std::vector<LogRow> out;
    for (const ShownCycle& c : cycles) {
        out.push_back(rows.Next(c));
    }
    return out;
}

} // namespace recorded
