#pragma once

#include "CodeTable.h"
#include "FaultStretches.h"
#include "Hypotheses.h"
#include "ReadingCost.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

// Several causes of one axis read together over its record: each freed line takes whichever
// level runs smoothest in every cycle; each pair (of the axis, or with a line of the other axis)
// is exchanged or read as it came, switching where that runs smoother, so that a swap that began,
// was repaired or came and went mid-record is read over the stretches where it held. Of all the
// ways to read the record so, the one with the least ReadingCost is taken, and with it the
// stretches each pair held.
//
// A plain value fed one cycle at a time; it holds 2^causes readings, so a set is kept small.
class CauseSetReading {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr std::size_t MostCauses = 4;

    // `causes` are of the axis's lines (OtherCode is not among them); a table outlives the reading.
    CauseSetReading(const CodeTable& table, int jumpDivisor, std::vector<Hypothesis> causes);

    // The axis's word and the other axis's (for a pair across the axes), and when they came.
    void Feed(std::uint16_t word, std::uint16_t otherWord, TimePoint time);
    void Gap() { afterGap_ = true; }

    const std::vector<Hypothesis>& Causes() const { return causes_; }
    const ReadingCost& Cost() const { return Best().at.cost; }
    int Bad() const { return Cost().bad; }
    int Cycles() const { return cycles_; }
    // For a pair among the causes, the stretches over which the best reading exchanged it,
    // each from the first cycle the exchange changed the word to the first read as it came where
    // it would have. For a freed line, the stretches over which it read one level where the best
    // reading needs the other, each until it showed the other level where that was right: a line
    // stuck all along has one stretch that holds, a repaired one a stretch that ended, a contact
    // that comes and goes several.
    const FaultStretches& Stretches(std::size_t cause) const;
    // For a freed line: the level it read where it read wrong (true: active).
    bool StuckActive(std::size_t cause) const;
    // The word with every pair undone that the best reading exchanges in its last cycle (freed
    // lines as read): what the line rules are fed for the cycle.
    std::uint16_t Undone(std::uint16_t word, std::uint16_t otherWord) const;

private:
    struct State {
        bool valid = false;
        ReadingStep at;
        // Per pair: the stretches it held, and the open stretch's first differing cycle, if any
        // came yet (a stretch opened while the pair reads alike has no time yet).
        std::vector<FaultStretches> stretches;
        std::vector<bool> openTimed;
        std::vector<bool> stuckLevel; // freed lines: the level read wrong in the open stretch
    };
    // The word read with the causes in `mask` set as `state` says.
    std::uint16_t Apply(std::uint16_t word, std::uint16_t otherWord, unsigned state,
                        unsigned mask) const;
    bool Exchanges(std::size_t cause, std::uint16_t word, std::uint16_t otherWord) const;
    const State& Best() const;
    void TrackFreed(State& s, std::size_t cause, std::uint16_t word, bool chosen,
                    TimePoint time) const;

    const CodeTable& table_;
    int divisor_;
    std::vector<Hypothesis> causes_;
    unsigned pairMask_ = 0; // the state bits that are pairs (exchanged); the rest free levels
    std::vector<State> states_;
    bool afterGap_ = false;
    int cycles_ = 0;
    std::vector<std::array<bool, 2>> everRead_; // freed lines: levels read so far
    FaultStretches none_;
};
