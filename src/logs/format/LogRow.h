#pragma once

#include "AxisSetup.h"
#include "CycleValues.h"

#include <array>
#include <cstdint>
#include <string_view>

// The lines as the window's indicators order them: 0..14 are azimuth L0..L14, 15..24 elevation
// L50..L59.
inline constexpr int LogLineCount = 25;

// What a row's marks column says happened before or during its cycle.
struct LogMarks {
    bool gap = false;         // cycles are missing before this row: stale ones, or a stop
    bool wiggleStart = false; // the wiggle test started before this cycle
    bool wiggleStop = false;  // the wiggle test stopped before this cycle
    // Lines the port poll saw change within their group's window in this cycle (bit i: line i
    // in the indicators' order).
    std::uint32_t glitches = 0;
    bool operator==(const LogMarks&) const = default;
};

// One cycle of a log. The five group values are the truth: every other column of the row is
// derived from them and the axis settings.
struct LogRow {
    // Milliseconds since the start of the recording (written as seconds with three decimals).
    // A reading of several recordings puts all on the first one's time line.
    std::int64_t ms = 0;
    GroupValues Groups;
    // How each axis was decoded. The defaults are the window's at start, which a log that names
    // no settings is read with.
    AxisSetup az = SetupAtStart, el = SetupAtStart;
    std::int32_t AzGray = 0, ElGray = 0, AzBin = 0, ElBin = 0;
    // The angle texts as the window showed them, leading spaces left out: at most 5 characters
    // and a NUL.
    std::array<char, 6> AzAngle{}, ElAngle{};
    LogMarks marks;
    bool operator==(const LogRow&) const = default;
};

CodeModes ModesOf(const LogRow& row);
DecodeSettings SettingsOf(const LogRow& row);

// The columns of a log, in order.
inline constexpr std::array<std::string_view, 19> LogColumns{
    "seconds",  "AzLB",     "AzMB",    "AzHB",     "ElLB",     "ElHB",   "AzCode",
    "AzPulses", "AzExcess", "ElCode",  "ElPulses", "ElExcess", "AzGray", "ElGray",
    "AzBin",    "ElBin",    "AzAngle", "ElAngle",  "marks"};

// The columns of the logs the line check's "Save log…" wrote before logs named their settings.
inline constexpr std::array<std::string_view, 14> OldLogColumns{
    "seconds", "AzLB",   "AzMB",   "AzHB",  "ElLB",  "ElHB",    "AzCode",
    "ElCode",  "AzGray", "ElGray", "AzBin", "ElBin", "AzAngle", "ElAngle"};
