#include "Trajectory.h"

#include <algorithm>

namespace {

int Sign(std::int32_t v) {
    return (v > 0) - (v < 0);
}

} // namespace

bool Trajectory::Feed(const CodeTable& table, const DecodedWord& d) {
    bool jumped = false;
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
            if (lastStepKnown_ &&
                (Sign(step) != Sign(lastStep_) || std::abs(step - lastStep_) > allowed)) {
                ++counts_.unevenJumps;
            }
        } else if (step != 0) {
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
    for (unsigned level = 0; level < 2; ++level) {
        const auto w = static_cast<std::uint16_t>((word & ~(1u << bit_)) | (level << bit_));
        const DecodedWord d = table.Decode(w);
        const int own = (d.inRange ? 0 : 1) + (d.invalidDigits > 0 ? 1 : 0);
        State& best = next[level];
        for (const State& from : states_) {
            if (!from.valid) {
                continue;
            }
            State s;
            s.valid = true;
            s.position = d.position;
            s.direction = from.direction;
            s.bad = from.bad + own;
            s.reversals = from.reversals;
            const std::int32_t step = afterGap_ ? 0 : table.ShortWay(from.position, d.position);
            if (table.IsJump(step, divisor_)) {
                ++s.bad;
            } else if (step != 0) {
                if (from.direction != 0 && Sign(step) != from.direction) {
                    ++s.reversals;
                }
                s.direction = Sign(step);
            }
            if (!best.valid || s.bad < best.bad ||
                (s.bad == best.bad && s.reversals < best.reversals)) {
                best = s;
            }
        }
        if (!states_[0].valid && !states_[1].valid) {
            best = State{true, own, 0, d.position, 0};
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
    return (b.bad < a.bad || (b.bad == a.bad && b.reversals < a.reversals)) ? b : a;
}

int FreedLinePath::Bad() const {
    return Best().bad;
}

int FreedLinePath::Reversals() const {
    return Best().reversals;
}
