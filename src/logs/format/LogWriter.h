#pragma once

#include "CycleValues.h"
#include "LogRow.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// Appends one row as a line of the log, ending in a newline. Numbers in ASCII digits with "."
// whatever the locale.
void AppendRow(std::string& out, const LogRow& row);

// The row of a cycle the window showed, at a time since the recording's start.
LogRow RowOf(const ShownCycle& shown, std::int64_t ms, const LogMarks& marks = {});

// Turns the cycles of one recording into rows: the time since the recording's start, and a gap
// mark wherever cycles are missing before a row (their numbers jump: stale cycles, or cycles
// never handed to the recording). One thread.
class CycleRows {
public:
    explicit CycleRows(std::chrono::steady_clock::time_point start) : start_(start) {}

    LogRow Next(const ShownCycle& shown, LogMarks marks = {});
    // The next row gets a gap mark whatever its number.
    void MarkGap() { gapPending_ = true; }

private:
    std::chrono::steady_clock::time_point start_;
    std::uint64_t lastCycle_ = 0;
    bool any_ = false;
    bool gapPending_ = false;
};
