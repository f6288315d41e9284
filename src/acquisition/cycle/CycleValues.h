#pragma once

#include "GroupValues.h"
#include "ShortText.h"

#include <chrono>
#include <cstdint>

// The code each axis is decoded in: its "Gray" box, its "Bin" box, or neither.
struct CodeModes {
    bool AzGray = false, AzBin = false;
    bool ElGray = false, ElBin = false;
    bool operator==(const CodeModes&) const = default;
};

// The settings a cycle was decoded with, each read once from the record in that cycle. An axis
// takes its excess only in Gray code (AxisSetupOf says the rule).
struct DecodeSettings {
    std::uint16_t AzPuls = 0, ElPuls = 0;
    std::uint16_t AzExcess = 0, ElExcess = 0;
    bool operator==(const DecodeSettings&) const = default;
};

// What one cycle measured and decoded that the window shows and the line check records. The
// program-wide record (TEncValues), the copy handed to the window (ShownCycle) and the line
// check's entry (CycleEntry) each are one of these plus what only they need, so a cycle's values
// travel from the worker to the record by whole copies of this part, never field by field.
struct CycleValues {
    GroupValues Groups; // the lines' levels as read

    std::int32_t AzGray = 0, ElGray = 0;
    std::int32_t AzBin = 0, ElBin = 0;
    ShortText AzDegStr, ElDegStr; // as the window shows them

    // The number of the cycle, counted from 1 over every cycle begun, stale ones included.
    std::uint64_t Cycle = 0;
    // How long the cycle's groups waited for fresh status reads beyond their settle times, as
    // the number of 1 ms steps (0 while the UI thread polls as it should).
    std::uint32_t FreshWaitMs = 0;
    // The lines the port poll saw change within their group's window after the lines had
    // settled: a glitch shorter than a cycle. Bit i is line i in the indicators' order (0..14
    // L0..L14, 15..24 L50..L59).
    std::uint32_t GlitchLines = 0;
    // Cycles given up so far because their reads lay further apart than the scan allows (the
    // PC stalled while they were read): gaps like stale cycles. Counted by the worker.
    std::uint32_t SpreadCycles = 0;
};

// What the window shows of a cycle, copied out of the record so the next cycle may zero it. Its
// Cycle is the cycle's number: stale cycles are never handed over, so they show as a gap; a
// FreshWaitMs above 0 marks a late cycle.
struct ShownCycle : CycleValues {
    CodeModes Modes;         // the code flags this cycle was decoded with
    DecodeSettings Settings; // the pulses and excess values it was decoded with
    std::chrono::steady_clock::time_point CycleTime; // when its values were complete
};
