#pragma once

#include <string>

// The benchmarks' table for people: a row per measure with its value and its target (empty
// where there is none). The BENCH lines for scripts are printed apart.
void PrintHeader();
void PrintRow(const std::string& measure, const std::string& value, const char* target);

// A number with a fixed count of decimals; the benchmarks set LC_NUMERIC to "C", so its point
// is always ".".
std::string Fixed(double value, int decimals);
