/*
 * Decides whether a cycle's word mixes groups from positions near its neighbours'. Feed holds the
 * last two cycles and judges the middle one when a third arrives, adding its rough signs to the
 * explained or the unexplained count. Signature gives a result only while nothing is unexplained;
 * a gap empties the window but keeps the counts.
 */
#include "TornWordWatch.h"

#include "EncoderWiring.h"

#include <cstdlib>

TornWordWatch::TornWordWatch(const CodeTable& table, int jumpDivisor)
    : table_(table), divisor_(jumpDivisor) {
    for (const WiringGroup& g : WiringGroups) {
        if (g.elevation != table.Elevation()) {
            continue;
        }
        std::uint16_t mask = 0;
        for (const int bit : g.axisBits) {
            mask = static_cast<std::uint16_t>(mask | (1u << bit));
        }
        groupMasks_[static_cast<std::size_t>(groups_++)] = mask;
    }
}

bool TornWordWatch::TornBetween(std::uint16_t word, std::int32_t from, std::int32_t to) const {
    const std::int32_t step = table_.ShortWay(from, to);
    const int direction = step >= 0 ? 1 : -1;
    // From 199 to 200 the step is 1, so four positions are tried, 198 to 201; from 200 to 199 they
    // run from 201 down to 198.
    return MixOf(word, from - direction * NearSteps, std::abs(step) + 1 + 2 * NearSteps, direction);
}

bool TornWordWatch::MixOf(std::uint16_t word, std::int32_t first, std::int32_t count,
                          int direction) const {
    std::array<bool, 3> matched{};
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint16_t whole = table_.WordAt(first + direction * i);
        if (whole == word) {
            return false; // a position of the motion, read whole
        }
        // Each group may find its match at a different position, so matches are gathered over the
        // whole range first.
        for (int g = 0; g < groups_; ++g) {
            const std::uint16_t mask = groupMasks_[static_cast<std::size_t>(g)];
            matched[static_cast<std::size_t>(g)] =
                matched[static_cast<std::size_t>(g)] || (whole & mask) == (word & mask);
        }
    }
    for (int g = 0; g < groups_; ++g) {
        if (!matched[static_cast<std::size_t>(g)]) {
            return false;
        }
    }
    return true;
}

void TornWordWatch::Feed(std::uint16_t word) {
    Seen now;
    now.word = word;
    now.d = table_.Decode(word);
    now.whole = now.d.invalidDigits == 0 && now.d.inRange;
    if (cycles_ > 0) {
        now.jumpIn = table_.IsJump(table_.ShortWay(last_[1].d.position, now.d.position), divisor_);
    }
    if (cycles_ > 0) {
        // The latest cycle so far is decided now that the one after it is known.
        const Seen& before = last_[0];
        Seen& middle = last_[1];
        // Before two cycles are held, last_[0] is only a default entry. A torn cycle cannot vouch
        // for the one after it.
        middle.torn =
            cycles_ >= 2 && !before.torn && before.whole && now.whole &&
            (middle.jumpIn || !middle.whole) &&
            !table_.IsJump(table_.ShortWay(before.d.position, now.d.position), divisor_) &&
            TornBetween(middle.word, before.d.position, now.d.position);
        torn_ += middle.torn ? 1 : 0;
        // The jump back out of a torn cycle is noted on the cycle after it, so before.torn
        // explains it one call later.
        if (middle.jumpIn) {
            (middle.torn || before.torn ? explainedJumps_ : unexplained_) += 1;
        }
        unexplained_ += !middle.whole && !middle.torn ? 1 : 0;
    }
    // The next cycle may lie anywhere short of a jump from the one before this one.
    const Seen& before = last_[1];
    // With a modulus of 360 and a divisor of 4, reach is 91 and 183 positions are tried.
    const std::int32_t reach = table_.Modulus() / divisor_ + NearSteps;
    pending_ = cycles_ > 0 && (now.jumpIn || !now.whole) && before.whole && !before.torn &&
               MixOf(word, before.d.position - reach, 2 * reach + 1, 1);
    last_[0] = last_[1];
    last_[1] = now;
    ++cycles_;
}

void TornWordWatch::Gap() {
    cycles_ = 0;
    pending_ = false;
    last_ = {};
}

std::optional<TornWords> TornWordWatch::Signature() const {
    // A pending cycle is enough, so the result can hold zero torn cycles.
    if ((torn_ == 0 && !pending_) || unexplained_ > 0) {
        return std::nullopt;
    }
    return TornWords{torn_, explainedJumps_};
}
