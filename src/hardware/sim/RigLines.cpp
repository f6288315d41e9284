/*
 * Builds the line table at compile time from the index alone, and maps indicator numbers back to
 * the same indices.
 */
#include "RigLines.h"

namespace {

constexpr const char* Names[RigLineCount] = {
    "L0",  "L1",  "L2",  "L3",  "L4",  "L5",  "L6",  "L7",  "L8",  "L9",  "L10", "L11", "L12",
    "L13", "L14", "L50", "L51", "L52", "L53", "L54", "L55", "L56", "L57", "L58", "L59"};

constexpr std::array<RigLine, RigLineCount> MakeLines() {
    std::array<RigLine, RigLineCount> lines{};
    for (int i = 0; i < RigLineCount; ++i) {
        // Index 17 becomes elevation bit 2: indicator 52, group 3, and pin 12 from 17 % 5 = 2.
        const bool elevation = i >= 15;
        const int bit = elevation ? i - 15 : i;
        lines[static_cast<std::size_t>(i)] =
            RigLine{elevation ? 50 + bit : bit,
                    Names[i],
                    elevation ? RigAxis::Elevation : RigAxis::Azimuth,
                    bit,
                    i / 5,
                    GroupPins[static_cast<std::size_t>(i % 5)]};
    }
    return lines;
}

constexpr std::array<RigLine, RigLineCount> Lines = MakeLines();

} // namespace

const std::array<RigLine, RigLineCount>& RigLines() {
    return Lines;
}

int RigLineIndex(int indicator) {
    if (indicator >= 0 && indicator < 15) {
        return indicator;
    }
    if (indicator >= 50 && indicator < 60) {
        // Elevation follows the 15 azimuth lines, so 50 maps to 15 and 59 to 24; numbers between
        // the ranges name no line.
        return indicator - 35;
    }
    return -1;
}
