#pragma once

#include "CodeTable.h"

#include <array>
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

// One pair of lines of an axis read exchanged or as read, whichever runs smoother, cycle by
// cycle: a swap that was there all along is exchanged from the first cycle on at no cost; one
// that began, was repaired or comes and goes switches where it did.
class SwapPath {
public:
    explicit SwapPath(int jumpDivisor) : divisor_(jumpDivisor) {}

    // The cycle's word decoded as read and with the pair exchanged.
    void Feed(const CodeTable& table, const DecodedWord& asRead, const DecodedWord& exchanged);
    // Cycles are missing before the next one: no step is measured across the gap.
    void Gap() { afterGap_ = true; }

    const ReadingCost& Cost() const { return Best().cost; }
    int Bad() const { return Cost().bad; }
    int Switches() const { return Cost().switches; }
    int Reversals() const { return Cost().reversals; }

private:
    struct State {
        bool valid = false;
        ReadingCost cost;
        std::int32_t position = 0;
        int direction = 0;
    };
    const State& Best() const;

    int divisor_;
    bool afterGap_ = false;
    std::array<State, 2> states_{}; // [0] as read, [1] exchanged
};
