#pragma once

#include "CodeTable.h"

#include <array>
#include <cstdint>
#include <optional>

// What a latch that does not hold shows on an axis: torn cycles, and the jumps into and out of
// them.
struct TornWords {
    int torn = 0;
    int jumps = 0;
    bool operator==(const TornWords&) const = default;
};

// Watches one axis's words for the signature of a multiplexer latch that does not hold. The
// scan cycle writes 3 first so that the encoders latch and all groups of a cycle come from one
// instant; without the latch each group is read live, about 50 ms after the one before. When a
// step falls between the reads of two groups and changes lines of both, the word is torn: its
// lower groups show the position before the step, its higher groups the position after it
// (199 -> 200 in BCD reads 219; 200 -> 199 reads 180). For one cycle the reading leaves the
// motion, and the next cycle it is whole again. In BCD a carry changes several lines across the
// groups, so a torn word is a jump or an invalid digit; in Gray a step changes one line only, so
// at ordinary speeds a torn word is always one of the two positions and cannot be seen.
//
// A cycle is torn when the cycles either side of it are whole (no invalid digit, inside the turn),
// the motion between them is no jump, the cycle itself is a jump from the one before or not whole,
// and each of its groups reads as that group does at some position of the motion between its
// neighbours, give or take NearSteps at either end (the neighbours themselves are read at another
// moment of their cycles than the groups that tore).
//
// Every cycle is decided one cycle late, when the one after it is known. The watch also counts
// the rough cycles it cannot put down to a torn word: the jumps into and out of torn cycles and
// their invalid digits are explained by it; any other jump, invalid digit or position outside the
// turn is not.
class TornWordWatch {
public:
    static constexpr int TellingTears = 3; // torn cycles before the latch is named
    static constexpr int NearSteps = 1;

    TornWordWatch(const CodeTable& table, int jumpDivisor);

    void Feed(std::uint16_t word);
    // Cycles are missing before the next one: the cycle before the gap cannot be decided, and
    // is neither torn nor unexplained.
    void Gap();

    int Torn() const { return torn_; }
    // Rough cycles decided so far that no torn word explains; the last cycle is still open.
    int Unexplained() const { return unexplained_; }
    // The jumps explained by torn cycles.
    int ExplainedJumps() const { return explainedJumps_; }
    // Whether the latest cycle is rough and may still turn out torn: its groups are those of
    // positions near the one before.
    bool Pending() const { return pending_; }
    // The torn cycles, while they explain every rough cycle decided so far; none while there is
    // neither a torn cycle nor a pending one.
    std::optional<TornWords> Signature() const;

    // Whether the word reads, group by group, as the groups of positions near the motion from
    // `from` to `to` (the short way round), and as no single one of them.
    bool TornBetween(std::uint16_t word, std::int32_t from, std::int32_t to) const;

private:
    // Whether the word's groups are each those of one of `count` positions from `first` on in
    // `direction`, and the word is none of those positions whole.
    bool MixOf(std::uint16_t word, std::int32_t first, std::int32_t count, int direction) const;

    struct Seen {
        std::uint16_t word = 0;
        DecodedWord d;
        bool whole = false;  // no invalid digit, inside the turn
        bool jumpIn = false; // a jump from the cycle before
        bool torn = false;
    };

    const CodeTable& table_;
    int divisor_;
    std::array<std::uint16_t, 3> groupMasks_{};
    int groups_ = 0;
    int cycles_ = 0;             // since the first cycle or the last gap
    std::array<Seen, 2> last_{}; // [0] the one before [1], [1] the latest
    int torn_ = 0;
    int unexplained_ = 0;
    int explainedJumps_ = 0;
    bool pending_ = false;
};
