#pragma once

#include "LogProblems.h"
#include "LogRow.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The longest line a log may hold; a longer one is refused where it passes this length, before
// it is kept whole.
inline constexpr std::size_t LogLineLimit = 4096;

// What is wrong with a row, and where in its line (the character, from 1).
struct FieldProblem {
    LogProblem problem = LogProblem::NotANumber;
    std::size_t column = 0;
    std::string_view field; // the column's name
    std::string_view found; // the text found: a view into the line
    std::int64_t number = 0;
    int group = -1;
};

// Reads one row, without its line end, into row (its time as written). `old`: a row of the 14
// columns, whose settings are the window's at start. Runs once per row of a log: no
// allocation, no Qt.
std::optional<FieldProblem> ParseRow(std::string_view line, bool old, LogRow& row);
