#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The format a log's first line names, and the newest version this program reads and writes.
inline constexpr std::string_view LogFormatName = "talvenix-cycle-log";
inline constexpr int LogFormatVersion = 1;

// What a log says about itself before its rows.
struct LogHeader {
    // 0: a log of the 14 columns the line check's "Save log…" wrote before logs named their
    // settings. It has no header lines; its rows are read with the window's settings at start.
    int version = LogFormatVersion;
    std::string program;         // the program and its version: "talvenix-test 1.1.0"
    std::int64_t startUtcMs = 0; // the recording's start, ms since the Unix epoch
    int localOffsetSeconds = 0;  // the local time's offset east of UTC at the start
    std::string port;            // "/dev/parport0", "simulated rig"

    // Whether the rows name the pulses and excess they were decoded with.
    bool SettingsKnown() const { return version >= 1; }
    bool operator==(const LogHeader&) const = default;
};

// The port a recording of the simulated rig names.
inline constexpr std::string_view SimulatedRigPort = "simulated rig";

// The header lines and the column line, each ending in a newline.
std::string HeaderText(const LogHeader& header);

// The header's keys, as in "# start: 2026-12-15T03:00:00.000Z".
namespace header_key {
inline constexpr std::string_view Program = "program";
inline constexpr std::string_view Start = "start";
inline constexpr std::string_view StartLocal = "start-local";
inline constexpr std::string_view Port = "port";
} // namespace header_key
