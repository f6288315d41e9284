/*
 * Measures how smoothly an axis's decoded positions run. Trajectory tallies the jumps, reversals
 * and bad cycles of one fixed reading, while FreedLinePath tries both levels of one line in every
 * cycle and keeps the smoothest history ending at each.
 */
#include "Trajectory.h"

#include <algorithm>

namespace {

int Sign(std::int32_t v) {
    return (v > 0) - (v < 0);
}

// A freed line's readings are compared by bad cycles first, then by reversals.
bool Smoother(const ReadingCost& a, const ReadingCost& b) {
    return a.bad != b.bad ? a.bad < b.bad : a.reversals < b.reversals;
}

} // namespace

bool Trajectory::Feed(const CodeTable& table, const DecodedWord& d) {
    bool jumped = false;
    // The first cycle and the one after a gap have no step to judge, but still count towards the
    // extremes and the range and digit tallies.
    const bool compared = counts_.cycles > 0 && !afterGap_;
    if (counts_.cycles == 0) {
        counts_.lowest = counts_.highest = d.position;
    } else {
        counts_.lowest = std::min(counts_.lowest, d.position);
        counts_.highest = std::max(counts_.highest, d.position);
    }
    if (compared) {
        const std::int32_t step = table.ShortWay(last_, d.position);
        if (table.IsJump(step, divisor_)) {
            jumped = true;
            ++counts_.jumps;
            // A turn faster than the jump threshold jumps every cycle by about the same step;
            // a fault jumps out of an otherwise slower motion.
            const std::int32_t allowed = std::max<std::int32_t>(1, std::abs(lastStep_) / 4);
            // After a step of 100, allowed is 25: a jump of 120 is even, one of 130 or one
            // backwards is uneven. Without a known last step a jump is not called uneven.
            if (lastStepKnown_ &&
                (Sign(step) != Sign(lastStep_) || std::abs(step - lastStep_) > allowed)) {
                ++counts_.unevenJumps;
            }
        } else if (step != 0) {
            // direction_ outlives pauses, jumps and gaps, so a motion that resumes the other way
            // still counts as a reversal.
            if (direction_ != 0 && Sign(step) != direction_) {
                ++counts_.reversals;
            }
            direction_ = Sign(step);
        }
    }
    ++counts_.cycles;
    counts_.outOfRange += d.inRange ? 0 : 1;
    counts_.invalidDigits += d.invalidDigits;
    counts_.invalidCycles += d.invalidDigits > 0 ? 1 : 0;
    // A steady turn's next step is measured from the step before, which a gap does not give.
    lastStep_ = compared ? table.ShortWay(last_, d.position) : 0;
    lastStepKnown_ = compared;
    last_ = d.position;
    afterGap_ = false;
    return jumped;
}

void FreedLinePath::Feed(const CodeTable& table, std::uint16_t word) {
    std::array<State, 2> next{};
    const bool first = !states_[0].valid && !states_[1].valid;
    for (unsigned level = 0; level < 2; ++level) {
        // The level received is overwritten: with bit_ 1, binary 0101 is tried as 0101 and 0111.
        const auto w = static_cast<std::uint16_t>((word & ~(1u << bit_)) | (level << bit_));
        const DecodedWord d = table.Decode(w);
        State& best = next[level];
        if (first) {
            best = {true, FirstReading(d)};
            continue;
        }
        // Either earlier level may lead to this one, and changing level costs nothing in itself.
        for (const State& from : states_) {
            if (!from.valid) {
                continue;
            }
            const State s{true, NextReading(from.at, d, table, divisor_, afterGap_)};
            if (!best.valid || Smoother(s.at.cost, best.at.cost)) {
                best = s;
            }
        }
    }
    states_ = next;
    afterGap_ = false;
}

const FreedLinePath::State& FreedLinePath::Best() const {
    const State& a = states_[0];
    const State& b = states_[1];
    if (!a.valid) {
        return b;
    }
    if (!b.valid) {
        return a;
    }
    // On a tie the path ending at level 0 wins.
    return Smoother(b.at.cost, a.at.cost) ? b : a;
}

int FreedLinePath::Bad() const {
    return Best().at.cost.bad;
}

int FreedLinePath::Reversals() const {
    return Best().at.cost.reversals;
}
