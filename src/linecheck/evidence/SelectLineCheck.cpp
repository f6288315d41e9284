/*
 * Looks for one multiplexer select line stuck at a level, judging by how the groups' five-line
 * values behave over the cycles. The constructor learns from the code tables which changes of a
 * lower group must carry into the group above it. Feed turns both axis words into group values and
 * adds to running counts, and Fault weighs those counts against the six faults that Predicted
 * describes. Cycles must be fed in order, since each is compared with the one before unless a gap
 * lies between.
 */
#include "SelectLineCheck.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace {

// The five lines of a group, as bits in the group's own order, from the axis words.
std::uint8_t GroupValue(int group, std::uint16_t azWord, std::uint16_t elWord) {
    const WiringGroup& g = WiringGroups[static_cast<std::size_t>(group)];
    const std::uint16_t word = g.elevation ? elWord : azWord;
    std::uint8_t value = 0;
    for (int i = 0; i < LinesPerGroup; ++i) {
        value = static_cast<std::uint8_t>(
            value | (((word >> g.axisBits[static_cast<std::size_t>(i)]) & 1u) << i));
    }
    return value;
}

// Takes the last entry of axisBits, so each group must list its lowest line last; GroupBelow ranks
// the groups by this value alone.
int LowestBit(int group) {
    return WiringGroups[static_cast<std::size_t>(group)].axisBits[LinesPerGroup - 1];
}

// The group of the same axis with the next lower lines, or -1.
int GroupBelow(int group) {
    const WiringGroup& g = WiringGroups[static_cast<std::size_t>(group)];
    int below = -1;
    for (int h = 0; h < GroupCount; ++h) {
        const WiringGroup& other = WiringGroups[static_cast<std::size_t>(h)];
        if (other.elevation == g.elevation && LowestBit(h) < LowestBit(group) &&
            (below < 0 || LowestBit(h) > LowestBit(below))) {
            below = h;
        }
    }
    return below;
}

} // namespace

SelectLineCheck::SelectLineCheck(const CodeTable* azimuth, const CodeTable* elevation) {
    // Steps of one and two positions: how far an axis moves in a cycle at the speeds a
    // technician turns by hand.
    constexpr int LongestStep = 2;
    for (int g = 0; g < GroupCount; ++g) {
        const int below = GroupBelow(g);
        const bool el = WiringGroups[static_cast<std::size_t>(g)].elevation;
        const CodeTable* table = el ? elevation : azimuth;
        if (below < 0 || !table) {
            continue;
        }
        // The two groups' values at each position, read once: the table may have 32768.
        const int modulus = table->Modulus();
        std::vector<std::uint8_t> lower(static_cast<std::size_t>(modulus));
        std::vector<std::uint8_t> upper(static_cast<std::size_t>(modulus));
        for (int p = 0; p < modulus; ++p) {
            const std::uint16_t word = table->WordAt(p);
            lower[static_cast<std::size_t>(p)] = GroupValue(below, el ? 0 : word, el ? word : 0);
            upper[static_cast<std::size_t>(p)] = GroupValue(g, el ? 0 : word, el ? word : 0);
        }
        // Indexed by the lower group's value before the step, with bit b set for the value b after
        // it; five lines give 32 values, which fit the mask.
        std::array<std::uint32_t, 32> seenUp{}, quietUp{}, seenDown{}, quietDown{};
        for (int p = 0; p < modulus; ++p) {
            const std::uint8_t a = lower[static_cast<std::size_t>(p)];
            const std::uint8_t mine = upper[static_cast<std::size_t>(p)];
            for (int step = 1; step <= LongestStep; ++step) {
                for (const int direction : {1, -1}) {
                    // The second modulus brings a step below zero back into the turn: from p = 0,
                    // two down gives -2 + modulus.
                    const auto q = static_cast<std::size_t>(
                        ((p + direction * step) % modulus + modulus) % modulus);
                    const std::uint8_t b = lower[q];
                    if (a == b) {
                        continue;
                    }
                    const bool still = upper[q] == mine;
                    (direction > 0 ? seenUp : seenDown)[a] |= 1u << b;
                    (direction > 0 ? quietUp : quietDown)[a] |= still ? 1u << b : 0u;
                }
            }
        }
        for (std::size_t a = 0; a < 32; ++a) {
            // A pair of values is a carry only if this group changed at every position where the
            // pair occurred in that direction; a single quiet position drops it.
            carryUp_[static_cast<std::size_t>(g)][a] = seenUp[a] & ~quietUp[a];
            carryDown_[static_cast<std::size_t>(g)][a] = seenDown[a] & ~quietDown[a];
        }
    }
}

SelectLineFault SelectLineCheck::Predicted(int bit, int level) {
    SelectLineFault f;
    f.bit = bit;
    f.level = level;
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    for (int g = 0; g < GroupCount; ++g) {
        const std::uint8_t select = WiringGroups[static_cast<std::size_t>(g)].select;
        // Bit 1 held at 0 turns select 3 into 1; held at 1, it turns select 1 into 3. A select
        // that has the level already stays as it is. The source is -1 when no group has the
        // resulting select.
        const auto seen = static_cast<std::uint8_t>(level ? select | mask
                                                          : select & static_cast<unsigned>(~mask));
        int routed = -1;
        for (int h = 0; h < GroupCount; ++h) {
            if (WiringGroups[static_cast<std::size_t>(h)].select == seen) {
                routed = h;
            }
        }
        f.source[static_cast<std::size_t>(g)] = routed;
    }
    return f;
}

void SelectLineCheck::Feed(std::uint16_t azWord, std::uint16_t elWord) {
    std::array<std::uint8_t, GroupCount> value{};
    for (int g = 0; g < GroupCount; ++g) {
        value[static_cast<std::size_t>(g)] = GroupValue(g, azWord, elWord);
    }
    // The first cycle and the first after a gap add no changes or carries, but their levels,
    // values and nearness still count.
    const bool compared = cycles_ > 0 && !afterGap_;
    for (std::size_t g = 0; g < GroupCount; ++g) {
        if (compared && value[g] != last_[g]) {
            ++changes_[g];
        }
        if (const int below = GroupBelow(static_cast<int>(g)); below >= 0 && compared) {
            const auto b = static_cast<std::size_t>(below);
            carriesUp_[g] += (carryUp_[g][last_[b]] >> value[b]) & 1u;
            carriesDown_[g] += (carryDown_[g][last_[b]] >> value[b]) & 1u;
        }
        everActive_[g] = everActive_[g] || value[g] != 0;
        values_[g] |= 1u << value[g];
        for (std::size_t h = 0; h < GroupCount; ++h) {
            const int differ = std::popcount(static_cast<unsigned>(value[g] ^ value[h]));
            // The first cycle sets this; after that, one cycle with more than MovedOnLines
            // differing lines clears it, and later agreement does not bring it back.
            near_[g][h] = (cycles_ == 0 || near_[g][h]) && differ <= MovedOnLines;
        }
    }
    // Must follow the loop, because the carry lookup of one group reads the last value of another.
    last_ = value;
    ++cycles_;
    afterGap_ = false;
}

// Tries each select bit at each level and drops a fault that a misrouted group contradicts. Merely
// fitting is not enough: at least one group must tell for the fault, and the most telling wins. On
// a tie the first one tried stays.
std::optional<SelectLineFault> SelectLineCheck::Fault() const {
    std::optional<SelectLineFault> best;
    int bestTelling = 0;
    for (int bit = 0; bit < 3; ++bit) {
        for (int level = 0; level < 2; ++level) {
            const SelectLineFault f = Predicted(bit, level);
            bool consistent = true;
            int telling = 0;
            for (int g = 0; g < GroupCount && consistent; ++g) {
                if (!f.Misrouted(g)) {
                    continue;
                }
                const auto gi = static_cast<std::size_t>(g);
                const int source = f.source[gi];
                consistent =
                    source < 0 ? !everActive_[gi] : near_[gi][static_cast<std::size_t>(source)];
                if (source >= 0) {
                    // A copy follows its source: one that kept still while the source changed
                    // is none.
                    const auto si = static_cast<std::size_t>(source);
                    // At least half as many changes as the source: 10 there need 5 here. Below
                    // TellingChanges the source moved too little to rule the copy out.
                    const bool follows = 2 * changes_[gi] >= changes_[si];
                    consistent = consistent && (follows || changes_[si] < TellingChanges);
                    if (consistent && changes_[si] >= TellingChanges &&
                        std::popcount(values_[si]) >= TellingValues) {
                        ++telling;
                        continue;
                    }
                }
                // Kept still while the group below carried into it, one way, again and again.
                const int carries = std::max(carriesUp_[gi], carriesDown_[gi]);
                // Also reached when the source is missing or varied too little to tell. Carries
                // counted both ways void this evidence.
                if (changes_[gi] == 0 && std::min(carriesUp_[gi], carriesDown_[gi]) == 0 &&
                    carries >= TellingCarries) {
                    ++telling;
                    continue;
                }
                // Kept still while a group of higher lines of its axis changed: a healthy
                // group's lines change more often than those above them.
                for (int h = 0; h < GroupCount; ++h) {
                    const auto hi = static_cast<std::size_t>(h);
                    // The higher group must not be misrouted by this same fault, or its values
                    // would not be its own lines. The break keeps it to one point per group.
                    if (WiringGroups[hi].elevation == WiringGroups[gi].elevation &&
                        LowestBit(h) > LowestBit(g) && !f.Misrouted(h) && changes_[gi] == 0 &&
                        std::popcount(values_[hi]) >= TellingValues) {
                        ++telling;
                        break;
                    }
                }
            }
            if (consistent && telling > bestTelling) {
                best = f;
                bestTelling = telling;
            }
        }
    }
    return best;
}
