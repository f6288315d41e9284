#include "SwapPath.h"

namespace {

int Sign(std::int32_t v) {
    return (v > 0) - (v < 0);
}

} // namespace

void SwapPath::Feed(const CodeTable& table, const DecodedWord& asRead,
                    const DecodedWord& exchanged) {
    std::array<State, 2> next{};
    const std::array<const DecodedWord*, 2> words{&asRead, &exchanged};
    const bool first = !states_[0].valid && !states_[1].valid;
    for (std::size_t to = 0; to < 2; ++to) {
        const DecodedWord& d = *words[to];
        const int own = (d.inRange ? 0 : 1) + (d.invalidDigits > 0 ? 1 : 0);
        State& best = next[to];
        if (first) {
            best = State{true, {own, 0, 0}, d.position, 0};
            continue;
        }
        for (const std::size_t from : {to, 1 - to}) {
            const State& f = states_[from];
            if (!f.valid) {
                continue;
            }
            State s{true, f.cost, d.position, f.direction};
            s.cost.bad += own;
            s.cost.switches += from != to ? 1 : 0;
            const std::int32_t step = afterGap_ ? 0 : table.ShortWay(f.position, d.position);
            if (table.IsJump(step, divisor_)) {
                ++s.cost.bad;
            } else if (step != 0) {
                if (f.direction != 0 && Sign(step) != f.direction) {
                    ++s.cost.reversals;
                }
                s.direction = Sign(step);
            }
            // Of equal costs, staying: a switch is placed where it makes a difference.
            if (!best.valid || s.cost.Total() < best.cost.Total()) {
                best = s;
            }
        }
    }
    states_ = next;
    afterGap_ = false;
}

const SwapPath::State& SwapPath::Best() const {
    const State& a = states_[0];
    const State& b = states_[1];
    if (!a.valid) {
        return b;
    }
    if (!b.valid) {
        return a;
    }
    return b.cost.Total() < a.cost.Total() ? b : a;
}
