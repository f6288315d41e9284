#pragma once

#include "CycleValues.h"
#include "LogRow.h"

#include <chrono>
#include <cstdint>
#include <optional>

// Turns a log's rows back into the cycles the window showed, as the line check takes them in.
// Each cycle is numbered on from the one before, and one number is left out before a row that
// follows a gap, so the check breaks its evidence there as it does after stale cycles: a log
// with a gap is judged as stretches, never as a jump across it. One thread.
class LogCycles {
public:
    // No cycle takes this long: the scan gives up a cycle whose fresh reads do not come long
    // before. A row this much later than the one before follows a gap even without its mark,
    // as in the logs of "Save log…", which carry no marks.
    static constexpr std::chrono::milliseconds GapWithoutMark{5000};

    ShownCycle Next(const LogRow& row);

private:
    std::uint64_t cycle_ = 0;
    std::optional<std::int64_t> lastMs_;
};

// The cycle a row holds, numbered `cycle`, at `ms` on the steady clock's scale from its zero.
ShownCycle ShownValuesOf(const LogRow& row, std::uint64_t cycle);
