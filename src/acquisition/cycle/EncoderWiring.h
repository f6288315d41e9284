#pragma once

#include <array>
#include <cstdint>

// How the encoders' lines reach the port, as plain data: the scan cycle drives the multiplexer
// and weighs the lines by it, the line check names lines, groups and pins by it, and the windows
// lay out and label what they show by it.

inline constexpr int AzimuthLineCount = 15;
inline constexpr int ElevationLineCount = 10;
inline constexpr int EncoderLineCount = AzimuthLineCount + ElevationLineCount;

// The multiplexer puts five lines at a time on the status pins, in five groups.
inline constexpr int LinesPerGroup = 5;
inline constexpr int GroupCount = EncoderLineCount / LinesPerGroup;

// The status pins of a group's lines, in the order the scan cycle takes them.
inline constexpr std::array<int, LinesPerGroup> PinOrder{11, 10, 12, 13, 15};

// One line group: its name, the control (select) value that routes it to the status pins, its
// axis, and the axis bits its lines carry in PinOrder.
struct WiringGroup {
    const char* name;
    std::uint8_t select;
    bool elevation;
    std::array<int, LinesPerGroup> axisBits;
};

// In the order of the scan cycle.
inline constexpr std::array<WiringGroup, GroupCount> WiringGroups{{
    {"Az-LB", 2, false, {4, 3, 2, 1, 0}},
    {"Az-MB", 1, false, {9, 8, 7, 6, 5}},
    {"Az-HB", 0, false, {14, 13, 12, 11, 10}},
    {"El-LB", 7, true, {4, 3, 2, 1, 0}},
    {"El-HB", 6, true, {9, 8, 7, 6, 5}},
}};

// Written before the first group, it makes the encoders latch their position, so that all
// groups of a cycle come from one instant; written after the last, it releases the latch.
inline constexpr std::uint8_t OpenCycleControl = 3;
inline constexpr std::uint8_t CloseCycleControl = 5;

// What an active line adds to its group value, by axis bit: 2^bit in the raw values, and in the
// BCD values 1, 2, 4 or 8 times the decade of its digit (bits 0..3 units, 4..7 tens, 8..11
// hundreds, 12..14 thousands).
inline constexpr std::array<std::uint16_t, AzimuthLineCount> RawWeights{
    1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384};
inline constexpr std::array<std::uint16_t, AzimuthLineCount> BcdWeights{
    1, 2, 4, 8, 10, 20, 40, 80, 100, 200, 400, 800, 1000, 2000, 4000};

// The BCD value of the lines a raw value holds (bit i set: axis bit i active).
constexpr std::uint16_t BcdValueOf(std::uint16_t raw) {
    unsigned value = 0;
    for (std::size_t bit = 0; bit < BcdWeights.size(); ++bit) {
        if ((raw >> bit) & 1u) {
            value += BcdWeights[bit];
        }
    }
    return static_cast<std::uint16_t>(value);
}

// The positions BCD digits on an axis's lines can count: the azimuth's thousands digit has 3
// lines (0..7), the elevation's hundreds digit 2 (0..3).
inline constexpr int AzimuthBcdCapacity = 8000;
inline constexpr int ElevationBcdCapacity = 400;

// The axes' short names, with which the group names begin.
inline constexpr const char* AzimuthName = "Az";
inline constexpr const char* ElevationName = "El";

// The indicators are numbered by axis bit: azimuth bit i is L<i>, elevation bit i L<50 + i>.
inline constexpr int ElevationIndicatorBase = 50;

// One of the 25 lines, with where it is wired.
struct WiredLine {
    const char* name; // "L57": its indicator's name
    int indicator;    // 57
    bool elevation;
    int bit;   // the axis bit it carries
    int group; // index into WiringGroups
    int pin;   // the status pin it reaches while its group is selected
};

// All 25 lines in the order of the indicators: L0..L14, then L50..L59.
inline constexpr std::array<WiredLine, EncoderLineCount> WiredLines = [] {
    constexpr const char* names[EncoderLineCount] = {
        "L0",  "L1",  "L2",  "L3",  "L4",  "L5",  "L6",  "L7",  "L8",  "L9",  "L10", "L11", "L12",
        "L13", "L14", "L50", "L51", "L52", "L53", "L54", "L55", "L56", "L57", "L58", "L59"};
    std::array<WiredLine, EncoderLineCount> lines{};
    for (int g = 0; g < GroupCount; ++g) {
        const WiringGroup& group = WiringGroups[static_cast<std::size_t>(g)];
        for (int k = 0; k < LinesPerGroup; ++k) {
            const int bit = group.axisBits[static_cast<std::size_t>(k)];
            const int index = group.elevation ? AzimuthLineCount + bit : bit;
            WiredLine& line = lines[static_cast<std::size_t>(index)];
            line.name = names[index];
            line.indicator = group.elevation ? ElevationIndicatorBase + bit : bit;
            line.elevation = group.elevation;
            line.bit = bit;
            line.group = g;
            line.pin = PinOrder[static_cast<std::size_t>(k)];
        }
    }
    return lines;
}();
