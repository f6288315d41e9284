#pragma once

#include "CodeTable.h"
#include "ReadingCost.h"

#include <array>
#include <cstdint>

// How one reading of an axis's words runs from cycle to cycle. A healthy encoder read in its
// own code runs smooth: no jumps, every position inside the turn, every BCD digit 0..9.
struct TrajectoryCounts {
    int cycles = 0;
    int jumps = 0;         // changes of more than modulus / divisor between consecutive cycles
    int outOfRange = 0;    // cycles with a position outside 0..pulses-1
    int invalidDigits = 0; // BCD digits of 10..15, summed over the cycles
    int invalidCycles = 0; // cycles with at least one such digit
    int reversals = 0;     // changes of direction (jumps left aside)
    int unevenJumps = 0;   // jumps that are not a steady motion's next step (see Trajectory)
    std::int32_t lowest = 0, highest = 0; // positions seen (when cycles > 0)

    // Cycles a healthy reading never has.
    int Bad() const { return jumps + outOfRange + invalidCycles; }
    // The same, for a reading whose excess is not known (the other code): positions outside
    // the turn do not count.
    int BadIgnoringRange() const { return jumps + invalidCycles; }
};

class Trajectory {
public:
    explicit Trajectory(int jumpDivisor) : divisor_(jumpDivisor) {}

    // Takes the next cycle's reading; returns whether it jumped from the one before.
    bool Feed(const CodeTable& table, const DecodedWord& d);
    // Cycles are missing before the next one: no step is measured across the gap.
    void Gap() { afterGap_ = true; }
    const TrajectoryCounts& Counts() const { return counts_; }

private:
    int divisor_;
    bool afterGap_ = false;
    TrajectoryCounts counts_;
    std::int32_t last_ = 0;
    std::int32_t lastStep_ = 0;
    bool lastStepKnown_ = false;
    int direction_ = 0;
};

// One line of an axis taken as unknown: the reading of the other lines that runs smoothest when
// that line's level may be chosen afresh in every cycle (fewest bad cycles, then fewest
// reversals). If freeing a line makes a rough record smooth, that line carries the fault.
class FreedLinePath {
public:
    FreedLinePath(int bit, int jumpDivisor) : bit_(bit), divisor_(jumpDivisor) {}

    void Feed(const CodeTable& table, std::uint16_t word);
    // Cycles are missing before the next one: no step is measured across the gap.
    void Gap() { afterGap_ = true; }
    int Bad() const;
    int Reversals() const;

private:
    struct State {
        bool valid = false;
        ReadingStep at;
    };
    int bit_;
    int divisor_;
    bool afterGap_ = false;
    std::array<State, 2> states_{};
    const State& Best() const;
};
