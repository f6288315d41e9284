#pragma once

#include "RigLines.h"

#include <array>

// What a wiring fault does to one encoder line, as the status register shows it.
enum class LineFaultKind {
    None,
    StuckActive,   // always electrically low, whatever the encoder puts out
    StuckInactive, // always high
    Floating,      // a random level at each status read
    Swapped,       // exchanged on the connector with its partner: it shows the partner's level
};

struct LineFault {
    LineFaultKind kind = LineFaultKind::None;
    int partner = -1; // for Swapped: the indicator number of the other line
    bool operator==(const LineFault&) const = default;
};

// Faults of the multiplexer between the port and the encoders.
struct MultiplexerFaults {
    bool unplugged = false; // no group is ever routed: every encoder status line reads high
    // A broken select line: the multiplexer sees control bit brokenSelectBit (0, 1 or 2) at
    // brokenSelectLevel (0 or 1) whatever the port writes; -1 when every select line works.
    int brokenSelectBit = -1;
    int brokenSelectLevel = 0;
    bool latchBroken = false; // select value 3 latches nothing: the lines are always live
    bool operator==(const MultiplexerFaults&) const = default;
};

struct RigFaults {
    std::array<LineFault, RigLineCount> lines{}; // in RigLines order
    MultiplexerFaults multiplexer;
    // Every read of the port fails with EIO, as when the card is removed or its driver
    // unloaded; writes still succeed.
    bool portReadsFail = false;
    bool operator==(const RigFaults&) const = default;

    // The fault on the line with this indicator number (no fault for a number that names none).
    LineFault Line(int indicator) const;
};

// Puts a fault on one line. A swap takes both lines; a line whose partner is given another
// fault, or another partner, is healthy again. Returns false and changes nothing for a number
// that names no line, a swap without a valid partner, or a line swapped with itself.
bool SetLineFaultIn(RigFaults& faults, int indicator, LineFault fault);

// A broken select line outside bits 0..2 or levels 0..1 is no fault at all.
MultiplexerFaults Normalized(MultiplexerFaults faults);
