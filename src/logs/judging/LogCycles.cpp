/*
 * Rebuilds shown cycles from log rows, with cycle numbers that skip one wherever the log has a
 * gap.
 */
#include "LogCycles.h"

ShownCycle ShownValuesOf(const LogRow& row, std::uint64_t cycle) {
    ShownCycle shown;
    shown.Groups = row.Groups;
    shown.AzGray = row.AzGray;
    shown.ElGray = row.ElGray;
    shown.AzBin = row.AzBin;
    shown.ElBin = row.ElBin;
    shown.AzDegStr = ShortText(row.AzAngle.data());
    shown.ElDegStr = ShortText(row.ElAngle.data());
    shown.Cycle = cycle;
    shown.Modes = ModesOf(row);
    shown.Settings = SettingsOf(row);
    shown.CycleTime = std::chrono::steady_clock::time_point(std::chrono::milliseconds(row.ms));
    return shown;
}

ShownCycle LogCycles::Next(const LogRow& row) {
    const bool gap = row.marks.gap || (lastMs_ && row.ms - *lastMs_ > GapWithoutMark.count());
    // The first row gets number 1 even with a gap mark, as no stretch comes before it. After cycle
    // 7, a gap gives 9, so 8 stays missing.
    cycle_ += gap && lastMs_ ? 2 : 1;
    lastMs_ = row.ms;
    return ShownValuesOf(row, cycle_);
}
