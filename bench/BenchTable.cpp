/*
 * Prints header and rows through one printf format, so their columns line up.
 */
#include "BenchTable.h"

#include <cstdio>

namespace {

constexpr const char* RowFormat = "%-56s %22s %14s\n";

} // namespace

void PrintHeader() {
    std::printf(RowFormat, "measure", "value", "target");
}

void PrintRow(const std::string& measure, const std::string& value, const char* target) {
    std::printf(RowFormat, measure.c_str(), value.c_str(), target);
}

std::string Fixed(double value, int decimals) {
    char text[64];
    // Longer text is cut to 63 characters and the terminator.
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}
