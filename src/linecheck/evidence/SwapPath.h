#pragma once

#include "CodeTable.h"
#include "ReadingCost.h"

#include <array>
#include <cstdint>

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

    const ReadingCost& Cost() const { return Best().at.cost; }
    int Bad() const { return Cost().bad; }
    int Switches() const { return Cost().switches; }
    int Reversals() const { return Cost().reversals; }

private:
    struct State {
        bool valid = false;
        ReadingStep at;
    };
    const State& Best() const;

    int divisor_;
    bool afterGap_ = false;
    std::array<State, 2> states_{}; // [0] as read, [1] exchanged
};
