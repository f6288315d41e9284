/*
 * Finds the cheapest way through the record when the pair may be exchanged or left alone in any
 * cycle. Feed extends two histories, one ending as read and one ending exchanged, each from
 * whichever earlier one gives the lower total; the cost queries then report the cheaper.
 */
#include "SwapPath.h"

void SwapPath::Feed(const CodeTable& table, const DecodedWord& asRead,
                    const DecodedWord& exchanged) {
    std::array<State, 2> next{};
    const std::array<const DecodedWord*, 2> words{&asRead, &exchanged};
    const bool first = !states_[0].valid && !states_[1].valid;
    for (std::size_t to = 0; to < 2; ++to) {
        const DecodedWord& d = *words[to];
        State& best = next[to];
        if (first) {
            best = {true, FirstReading(d)};
            continue;
        }
        for (const std::size_t from : {to, 1 - to}) {
            const State& f = states_[from];
            if (!f.valid) {
                continue;
            }
            State s{true, NextReading(f.at, d, table, divisor_, afterGap_)};
            s.at.cost.switches += from != to ? 1 : 0;
            // Of equal costs, staying: a switch is placed where it makes a difference.
            if (!best.valid || s.at.cost.Total() < best.at.cost.Total()) {
                best = s;
            }
        }
    }
    // Replaced only now, because both targets extend the previous cycle's states.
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
    // On a tie the history ending as read wins.
    return b.at.cost.Total() < a.at.cost.Total() ? b : a;
}
