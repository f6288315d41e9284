#pragma once

#include "CodeTable.h"

#include <cstdint>

// The cost of a reading of an axis: every cycle a healthy reading never has (a jump, a position
// outside the turn, an invalid digit) weighs BadWeight, every change of direction one. A cause
// that held only over stretches of the record switches on and off, each switch weighing
// SwitchWeight: going on and off again costs more than two bad cycles, so a cause is never read
// into a stretch to take in a jump or two that something else makes, while a cause that began,
// ended or came and went is read over the stretches where it takes in more.
// Of readings that cost the same, the one that reads fewer cycles of a freed line otherwise than
// they came (`overrides`) is taken: a freed line is read as it came wherever that costs nothing.
struct ReadingCost {
    static constexpr int BadWeight = 4;
    static constexpr int SwitchWeight = 6;
    int bad = 0;
    int switches = 0;
    int reversals = 0;
    int overrides = 0;
    int Total() const { return BadWeight * bad + SwitchWeight * switches + reversals; }
    bool operator<(const ReadingCost& other) const {
        return Total() != other.Total() ? Total() < other.Total() : overrides < other.overrides;
    }
};

// Where a reading of an axis stands after a cycle: its cost so far, the position it read and the
// direction of its last move (-1, 0 before any, +1).
struct ReadingStep {
    ReadingCost cost;
    std::int32_t position = 0;
    int direction = 0;
};

// A reading's first cycle: the word's own faults are its cost.
inline ReadingStep FirstReading(const DecodedWord& d) {
    return {{.bad = (d.inRange ? 0 : 1) + (d.invalidDigits > 0 ? 1 : 0)}, d.position, 0};
}

// A reading that stood at `from` going on to the cycle's word `d`: the word's own faults and a
// jump each cost a bad cycle, a move against the last one a reversal. Right after a gap no step
// is measured. The hot loop of every path the line check follows, so inline.
inline ReadingStep NextReading(const ReadingStep& from, const DecodedWord& d,
                               const CodeTable& table, int jumpDivisor, bool afterGap) {
    ReadingStep s{from.cost, d.position, from.direction};
    s.cost.bad += (d.inRange ? 0 : 1) + (d.invalidDigits > 0 ? 1 : 0);
    const std::int32_t step = afterGap ? 0 : table.ShortWay(from.position, d.position);
    if (table.IsJump(step, jumpDivisor)) {
        ++s.cost.bad;
    } else if (step != 0) {
        const int sign = step > 0 ? 1 : -1;
        if (from.direction != 0 && sign != from.direction) {
            ++s.cost.reversals;
        }
        s.direction = sign;
    }
    return s;
}
