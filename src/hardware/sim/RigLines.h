#pragma once

#include "EncoderOutput.h"

#include <array>
#include <cstdint>

// The rig's own description of its wiring. The program has its description too
// (EncoderWiring.h, in acquisition), and the two are kept apart on purpose: the rig is the
// world outside the program, so a test that scans it checks the program's wiring and decoding
// against an independent account, and a slip in one does not hide itself in the other. For the
// same reason the rig's encoders make their own codes and BCD limits (EncoderOutput.h).

// One of the 25 encoder lines as the connector and the multiplexer see it. A line is named by
// the number of its indicator in the main window: 0..14 for azimuth bits 0..14 ("L0".."L14"),
// 50..59 for elevation bits 0..9 ("L50".."L59").
struct RigLine {
    int indicator;
    const char* name;
    RigAxis axis;
    int bit;   // the axis bit the line carries
    int group; // index into MultiplexerGroups
    int pin;   // the connector pin it reaches while its group is selected
};

inline constexpr int RigLineCount = 25;

// The multiplexer's five line groups in the order the scan cycle reads them, each with the
// control value that routes it to the status lines. Group g carries lines g*5 .. g*5+4 of
// RigLines, in the order pin 15, 13, 12, 10, 11 (status bits 3..7).
struct MultiplexerGroup {
    const char* name;
    std::uint8_t select;
};
inline constexpr std::array<MultiplexerGroup, 5> MultiplexerGroups{
    {{"Az-LB", 2}, {"Az-MB", 1}, {"Az-HB", 0}, {"El-LB", 7}, {"El-HB", 6}}};

// Pins of a group's lines, lowest axis bit first.
inline constexpr std::array<int, 5> GroupPins{15, 13, 12, 10, 11};

// All 25 lines in indicator order: L0..L14, then L50..L59.
const std::array<RigLine, RigLineCount>& RigLines();

// The index into RigLines of an indicator number, or -1 when the number names no line.
int RigLineIndex(int indicator);
