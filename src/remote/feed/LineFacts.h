#pragma once

#include "CycleValues.h"

#include <QString>
#include <array>

// What the page shows of each of the 25 lines, in the order of the window's indicators
// (L0..L14, then L50..L59). The wiring facts come from EncoderWiring.h, included here only.
struct LineFact {
    QString name;  // "L7"
    QString axis;  // "Az", "El"
    int bit = 0;   // the axis bit it carries
    QString group; // "Az-MB": the multiplexer group
    int pin = 0;   // the status pin it reaches in its group
};

inline constexpr int RemoteLineCount = 25;

const std::array<LineFact, RemoteLineCount>& RemoteLines();

// Whether the line at that index was active (low) in the cycle: its bit in the axis's group
// values, which carry the active lines with power-of-two weights.
bool LineActiveIn(const ShownCycle& cycle, int index);
