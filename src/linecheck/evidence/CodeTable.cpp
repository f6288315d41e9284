/*
 * Works out the code word for every position of a turn and answers questions about positions,
 * edges and arcs from that table. The constructor fills words_ first, since BuildArcs derives each
 * line's arcs from it; afterwards the table is only read. Wrap closes the turn, so that position 0
 * follows the last one. The free functions do the same turn arithmetic for callers that have only
 * a setup or a modulus.
 */
#include "CodeTable.h"

#include "CycleDecoding.h"
#include "EncoderLines.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::uint16_t BcdOf(int position) {
    unsigned word = 0;
    int rest = position;
    for (int shift = 0; shift < 16; shift += 4) {
        // One decimal digit per four bits, units lowest: 359 becomes 0x359. A fifth digit would be
        // dropped.
        word |= static_cast<unsigned>(rest % 10) << shift;
        rest /= 10;
    }
    return static_cast<std::uint16_t>(word);
}

int Wrap(long long value, int modulus) {
    // The remainder keeps the sign of the value: -1 in a turn of 360 gives -1, then 359.
    const long long r = value % modulus;
    return static_cast<int>(r < 0 ? r + modulus : r);
}

} // namespace

CodeTable::CodeTable(bool elevation, const AxisSetup& setup)
    : elevation_(elevation), setup_(setup), lines_(LinesOfAxis(elevation)) {
    const unsigned mask = (1u << lines_) - 1;
    modulus_ = ModulusOf(elevation, setup);
    words_.resize(static_cast<std::size_t>(modulus_));
    for (int p = 0; p < modulus_; ++p) {
        unsigned word = 0;
        if (setup.code == AxisCode::Gray) {
            // The excess shifts the stretch of Gray code in use: with an excess of 76, position 0
            // carries the code of 76. Decode takes it off again.
            word = GrayCodeOf(static_cast<unsigned>(p + setup.excess) & mask);
        } else if (setup.code == AxisCode::Bcd) {
            word = BcdOf(p);
        }
        words_[static_cast<std::size_t>(p)] = static_cast<std::uint16_t>(word & mask);
        usedMask_ = static_cast<std::uint16_t>(usedMask_ | (word & mask));
    }
    arcs_.reserve(static_cast<std::size_t>(lines_));
    for (int bit = 0; bit < lines_; ++bit) {
        arcs_.push_back(BuildArcs(bit));
    }
}

DecodedWord CodeTable::Decode(std::uint16_t word) const {
    DecodedWord d;
    if (setup_.code == AxisCode::Gray) {
        // A word has at most 15 lines, as many as a Gray code's.
        d.position = PositionOfGray(word) - setup_.excess;
    } else if (setup_.code == AxisCode::Bcd) {
        int decade = 1;
        for (int shift = 0; shift < lines_; shift += 4) {
            const int digit = (word >> shift) & 0xF;
            if (digit > 9) {
                ++d.invalidDigits;
            }
            // An invalid digit still adds its value: 0x1A reads as 10 + 10 = 20, with one invalid
            // digit.
            d.position += digit * decade;
            decade *= 10;
        }
    }
    d.inRange = setup_.pulses == 0 || (d.position >= 0 && d.position < setup_.pulses);
    return d;
}

std::uint16_t CodeTable::WordAt(int position) const {
    return words_[static_cast<std::size_t>(Wrap(position, modulus_))];
}

int ModulusOf(bool elevation, const AxisSetup& setup) {
    if (setup.pulses > 0) {
        return setup.pulses;
    }
    if (setup.code == AxisCode::Bcd) {
        return elevation ? ElevationBcdCapacity : AzimuthBcdCapacity;
    }
    return 1 << LinesOfAxis(elevation);
}

std::int32_t ShortWayRound(std::int32_t from, std::int32_t to, int modulus) {
    int d = Wrap(static_cast<long long>(to) - from, modulus);
    // In a turn of 360, 0 to 359 gives 359, then -1. Exactly half a turn stays positive: 180.
    if (2 * d > modulus) {
        d -= modulus;
    }
    return d;
}

bool IsJumpOf(std::int32_t step, int modulus, int divisor) {
    // With modulus 360 and divisor 4, a step of 90 is no jump and 91 is. The product is taken in
    // 64 bits so that it cannot overflow an int.
    return static_cast<long long>(std::abs(step)) * divisor > modulus;
}

LineArcs CodeTable::BuildArcs(int bit) const {
    LineArcs result;
    const int upperShift = bit + 1;
    const auto upper = [&](int p) { return words_[static_cast<std::size_t>(p)] >> upperShift; };
    const auto level = [&](int p) { return (words_[static_cast<std::size_t>(p)] >> bit) & 1u; };
    result.arcOfUpper.assign(std::size_t{1} << (lines_ - upperShift), -1);

    // Start at an edge of the lines above, so that no arc is cut by the start of the turn.
    int start = -1;
    for (int p = 0; p < modulus_; ++p) {
        if (upper(p) != upper(Wrap(p - 1, modulus_))) {
            start = p;
            break;
        }
    }
    // The lines above never change, as for the top line, which has none above it: the whole turn
    // is one arc.
    if (start < 0) {
        LineArc whole{0, modulus_, 0};
        for (int p = 1; p < modulus_; ++p) {
            whole.changesInside += level(p) != level(p - 1) ? 1 : 0;
        }
        result.arcs.push_back(whole);
        result.arcOfUpper[upper(0)] = 0;
        return result;
    }
    for (int i = 0; i < modulus_; ++i) {
        // An arc may run past the end of the turn: first 350 and length 20 covers 350..359 and
        // 0..9.
        const int p = Wrap(start + i, modulus_);
        const int before = Wrap(p - 1, modulus_);
        // The first round must open an arc, since the lines below use back(). A change of the line
        // right where an arc begins is not counted as inside.
        if (i == 0 || upper(p) != upper(before)) {
            result.arcs.push_back(LineArc{p, 0, 0});
        } else if (level(p) != level(before)) {
            ++result.arcs.back().changesInside;
        }
        ++result.arcs.back().length;
    }
    for (std::size_t a = 0; a < result.arcs.size(); ++a) {
        int& slot = result.arcOfUpper[upper(result.arcs[a].first)];
        // The first arc with this value takes the slot; a second turns it to -2, and it stays so
        // for any further one.
        slot = slot == -1 ? static_cast<int>(a) : -2;
    }
    return result;
}

int CodeTable::ArcOf(int bit, std::uint16_t word) const {
    const LineArcs& a = Arcs(bit);
    const std::size_t u = word >> (bit + 1);
    // A word with bits set beyond the axis's lines can point past the table.
    if (u >= a.arcOfUpper.size()) {
        return -1;
    }
    return a.arcOfUpper[u] >= 0 ? a.arcOfUpper[u] : -1;
}

bool CodeTable::ChangesWithin(int bit, int from, int to) const {
    // The range is cut to the turn, not wrapped round it; with `from` beyond `to` the answer is
    // false.
    const int first = std::max(from, 0);
    const int last = std::min(to, modulus_ - 1);
    for (int p = first + 1; p <= last; ++p) {
        if (((words_[static_cast<std::size_t>(p)] ^ words_[static_cast<std::size_t>(p - 1)]) >>
             bit) &
            1u) {
            return true;
        }
    }
    return false;
}

int CodeTable::NearestEdge(int bit, int from) const {
    const int start = Wrap(from, modulus_);
    for (int distance = 0; distance <= modulus_ / 2; ++distance) {
        // An edge at p lies between p - 1 and p, so distance 0 tests both sides of the start: from
        // 10, first 11, then 10. At equal distance the upward edge wins, and half a turn each way
        // covers every position.
        for (const int p : {start + distance + 1, start - distance}) {
            const int at = Wrap(p, modulus_);
            const int before = Wrap(p - 1, modulus_);
            if (((words_[static_cast<std::size_t>(at)] ^
                  words_[static_cast<std::size_t>(before)]) >>
                 bit) &
                1u) {
                return at;
            }
        }
    }
    return -1;
}
