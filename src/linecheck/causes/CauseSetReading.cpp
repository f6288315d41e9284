/*
 * Finds the cheapest way to read one axis's record under a small set of causes, by dynamic
 * programming over their on/off combinations. Each Feed extends every combination by one cycle: it
 * rewrites and decodes the word as that combination says, picks the predecessor with the least
 * accumulated cost, and carries that predecessor's stretches along. The accessors answer from the
 * combination that is cheapest so far, so a later cycle may change in hindsight what they say
 * about earlier ones.
 */
#include "CauseSetReading.h"

#include <bit>
#include <cassert>
#include <utility>

namespace {

bool IsPair(const Hypothesis& h) {
    return h.kind == Hypothesis::Kind::Swap || h.kind == Hypothesis::Kind::CrossSwap;
}

} // namespace

CauseSetReading::CauseSetReading(const CodeTable& table, int jumpDivisor,
                                 std::vector<Hypothesis> causes)
    : table_(table), divisor_(jumpDivisor), causes_(std::move(causes)) {
    assert(causes_.size() <= MostCauses);
    for (std::size_t i = 0; i < causes_.size(); ++i) {
        if (IsPair(causes_[i])) {
            pairMask_ |= 1u << i;
        }
    }
    // One entry per combination: 4 causes give 16 states and up to 256 predecessor checks a cycle.
    // All stay invalid until the first Feed.
    states_.resize(std::size_t{1} << causes_.size());
    everRead_.resize(causes_.size());
}

// Causes outside the mask leave the word as it came. The others are applied in turn to the same
// word, so the result would depend on their order if two shared a line; CauseSearch never combines
// such causes.
std::uint16_t CauseSetReading::Apply(std::uint16_t word, std::uint16_t otherWord, unsigned state,
                                     unsigned mask) const {
    const bool elevation = table_.Elevation();
    for (std::size_t i = 0; i < causes_.size(); ++i) {
        if (!((mask >> i) & 1u)) {
            continue;
        }
        const Hypothesis& h = causes_[i];
        const unsigned on = (state >> i) & 1u;
        switch (h.kind) {
        case Hypothesis::Kind::FreedLine:
            word = static_cast<std::uint16_t>((word & ~(1u << h.a)) | (on << h.a));
            break;
        case Hypothesis::Kind::Swap:
            // Equal bits look the same exchanged, so only differing ones are flipped: with a = 0
            // and b = 2, 0b0100 ^ 0b0101 gives 0b0001.
            if (on && (((word >> h.a) ^ (word >> h.b)) & 1u)) {
                word = static_cast<std::uint16_t>(word ^ ((1u << h.a) | (1u << h.b)));
            }
            break;
        case Hypothesis::Kind::CrossSwap:
            if (on) {
                // In a pair across the axes, a is the azimuth line and b the elevation line,
                // whichever axis is read. Only this axis's word is rewritten; the other is just
                // the source of the level.
                const int mine = elevation ? h.b : h.a;
                const unsigned theirs = (otherWord >> (elevation ? h.a : h.b)) & 1u;
                word = static_cast<std::uint16_t>((word & ~(1u << mine)) | (theirs << mine));
            }
            break;
        case Hypothesis::Kind::OtherCode:
            break;
        }
    }
    return word;
}

bool CauseSetReading::Exchanges(std::size_t cause, std::uint16_t word,
                                std::uint16_t otherWord) const {
    const Hypothesis& h = causes_[cause];
    if (h.kind == Hypothesis::Kind::Swap) {
        return (((word >> h.a) ^ (word >> h.b)) & 1u) != 0;
    }
    const bool elevation = table_.Elevation();
    const unsigned mine = (word >> (elevation ? h.b : h.a)) & 1u;
    const unsigned theirs = (otherWord >> (elevation ? h.a : h.b)) & 1u;
    return mine != theirs;
}

void CauseSetReading::Feed(std::uint16_t word, std::uint16_t otherWord, TimePoint time) {
    const bool first = cycles_ == 0;
    std::vector<State> next(states_.size());
    std::vector<bool> differs(causes_.size());
    for (std::size_t i = 0; i < causes_.size(); ++i) {
        differs[i] = ((pairMask_ >> i) & 1u) && Exchanges(i, word, otherWord);
    }
    for (unsigned to = 0; to < states_.size(); ++to) {
        const DecodedWord d = table_.Decode(Apply(word, otherWord, to, ~0u));
        State& best = next[to];
        if (first) {
            best.valid = true;
            best.at = FirstReading(d);
            best.stretches.resize(causes_.size());
            best.openTimed.assign(causes_.size(), true);
            best.stuckLevel.assign(causes_.size(), false);
            for (std::size_t i = 0; i < causes_.size(); ++i) {
                if ((pairMask_ >> i) & (to >> i) & 1u) {
                    best.stretches[i].Begin(std::nullopt); // there from the first cycle
                }
            }
            continue;
        }
        // Staying first: of equal costs, the reading that switches least recently.
        const int overrides = std::popcount(
            static_cast<unsigned>((Apply(word, otherWord, to, ~0u & ~pairMask_) ^ word)));
        unsigned bestFrom = 0;
        ReadingStep bestStep;
        bool found = false;
        for (unsigned k = 0; k < states_.size(); ++k) {
            // For to = 2 among four states the order is 2, 1, 0, 3: state 0 takes the slot the
            // target gave up, so each is tried once.
            const unsigned from = k == 0 ? to : (k == to ? 0 : k);
            const State& f = states_[from];
            if (!f.valid) {
                continue;
            }
            ReadingStep s = NextReading(f.at, d, table_, divisor_, afterGap_);
            s.cost.overrides += overrides;
            // Only pair bits count: with pairMask_ 0b10, going from 0b00 to 0b11 is one switch, as
            // a freed line may change level in every cycle without one.
            s.cost.switches += std::popcount((from ^ to) & pairMask_);
            if (!found || s.cost < bestStep.cost) {
                found = true;
                bestFrom = from;
                bestStep = s;
            }
        }
        if (!found) {
            continue;
        }
        // Copied, not moved, because several targets may extend the same predecessor; states_ must
        // stay intact until the loop over targets is done.
        best = states_[bestFrom];
        best.at = bestStep;
        for (std::size_t i = 0; i < causes_.size(); ++i) {
            if (!((pairMask_ >> i) & 1u)) {
                TrackFreed(best, i, word, (to >> i) & 1u, time);
                continue;
            }
            const bool was = (bestFrom >> i) & 1u;
            const bool is = (to >> i) & 1u;
            FaultStretches& s = best.stretches[i];
            if (!was && is) {
                // Opened here; it shows from the first cycle the exchange changes the word.
                s.Begin(time);
                best.openTimed[i] = differs[i];
            } else if (was && is && !best.openTimed[i] && differs[i]) {
                s.Retime(time);
                best.openTimed[i] = true;
            } else if (was && !is) {
                s.End(time);
            }
        }
    }
    states_ = std::move(next);
    afterGap_ = false;
    ++cycles_;
    for (std::size_t i = 0; i < causes_.size(); ++i) {
        if (!((pairMask_ >> i) & 1u)) {
            everRead_[i][(word >> causes_[i].a) & 1u] = true;
        }
    }
}

// A freed line read one level where the reading needs the other: a stretch of it being stuck at
// the level read opens, unless one is open; it ends where the line shows the other level and the
// reading takes it as it came. Read wrong at the other level, the stretch starts over there.
void CauseSetReading::TrackFreed(State& s, std::size_t cause, std::uint16_t word, bool chosen,
                                 TimePoint time) const {
    const bool read = (word >> causes_[cause].a) & 1u;
    FaultStretches& stretches = s.stretches[cause];
    if (chosen != read) {
        // Ending comes before the check below, so a stretch at the opposite level is closed and a
        // new one opened in the same cycle, as when a line stuck at 0 reads 1 where 0 is needed.
        if (stretches.Holds() && s.stuckLevel[cause] != read) {
            stretches.End(time);
        }
        if (!stretches.Holds()) {
            // A line that never showed the other level may have been stuck from the start.
            const bool shownOther = everRead_[cause][read ? 0 : 1];
            stretches.Begin(shownOther ? std::optional(time) : std::nullopt);
            s.stuckLevel[cause] = read;
        }
    } else if (stretches.Holds() && read != s.stuckLevel[cause]) {
        // For a line stuck at 0, a 0 that happens to be right keeps the stretch open; only showing
        // 1 ends it.
        stretches.End(time);
    }
}

// Starts from state 0 even if that is invalid, so before the first Feed the caller gets an empty
// state. On equal cost the lower state number stays. The reference points into states_, which the
// next Feed replaces.
const CauseSetReading::State& CauseSetReading::Best() const {
    const State* best = &states_[0];
    for (const State& s : states_) {
        if (s.valid && (!best->valid || s.at.cost < best->at.cost)) {
            best = &s;
        }
    }
    return *best;
}

bool CauseSetReading::StuckActive(std::size_t cause) const {
    const State& best = Best();
    return best.valid && cause < best.stuckLevel.size() && best.stuckLevel[cause];
}

const FaultStretches& CauseSetReading::Stretches(std::size_t cause) const {
    const State& best = Best();
    return best.valid && cause < best.stretches.size() ? best.stretches[cause] : none_;
}

std::uint16_t CauseSetReading::Undone(std::uint16_t word, std::uint16_t otherWord) const {
    const State& best = Best();
    unsigned state = 0;
    // An open stretch stands for a set state bit, since Best gives the state but not its number.
    // With no valid state the word is returned as it came.
    for (std::size_t i = 0; best.valid && i < causes_.size(); ++i) {
        if (((pairMask_ >> i) & 1u) && best.stretches[i].Holds()) {
            state |= 1u << i;
        }
    }
    return Apply(word, otherWord, state, pairMask_);
}
