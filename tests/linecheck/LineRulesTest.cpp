// The line rules' thresholds, fed code words directly (mostly a Gray encoder of 360 steps): each
// has a case just inside it and one just outside.

#include "LineRules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

CodeTable Gray360() {
    AxisSetup setup;
    setup.code = AxisCode::Gray;
    setup.pulses = 360;
    return CodeTable(false, setup);
}

CodeTable Bcd360() {
    AxisSetup setup;
    setup.code = AxisCode::Bcd;
    setup.pulses = 360;
    return CodeTable(false, setup);
}

LineRules Fed(const CodeTable& table, const std::vector<std::uint16_t>& words) {
    LineRules rules(table, 32);
    for (const std::uint16_t w : words) {
        rules.Feed(w);
    }
    return rules;
}

} // namespace

// A passage is judged once the motion spent two cycles inside the arc, and a missing change
// over it is put down to the sampling when the steps differ by at most one. In BCD, L3 is set
// at units 8 and 9 only, so a steady turn can step over that short stretch inside the tens
// digit's arc 10..19; its level is the same at 6, 12, 16, 17 and 22.
TEST(LineRulesTest, APassageIsJudgedFromTwoCyclesInsideAndRunsEvenWithStepsOneApart) {
    const CodeTable table = Bcd360();
    struct Case {
        const char* name;
        std::vector<int> positions;
        int rawPassages, judged, aliased, missed;
    };
    const Case cases[] = {
        {"two cycles inside, steps 6 5 5: even", {6, 12, 17, 22}, 1, 1, 1, 0},
        {"two cycles inside, steps 6 4 6: uneven", {6, 12, 16, 22}, 1, 1, 0, 1},
        {"one cycle inside", {6, 14, 22}, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> words;
        for (const int p : c.positions) {
            words.push_back(table.WordAt(p));
        }
        const LineRules rules = Fed(table, words);
        const LineEvidence& e = rules.Line(3);
        EXPECT_EQ(e.changes, 0) << c.name;
        EXPECT_EQ(e.rawPassages, c.rawPassages) << c.name;
        EXPECT_EQ(e.judged, c.judged) << c.name;
        EXPECT_EQ(e.aliased, c.aliased) << c.name;
        EXPECT_EQ(e.missed, c.missed) << c.name;
    }
}

// L3 held at its active level while the axis turns up one step a cycle from 15: its arcs are
// 16..31 and 32..47, and L2 changes at 20, 28, 36 and 44. Only at 48 has it kept its level
// through two passages while L2 changed four times.
TEST(LineRulesTest, AStuckLineIsNamedAfterItsSecondPassage) {
    const CodeTable table = Gray360();
    const auto stuckUpTo = [&](int to) {
        std::vector<std::uint16_t> words;
        for (int p = 15; p <= to; ++p) {
            words.push_back(static_cast<std::uint16_t>(table.WordAt(p) | 8u));
        }
        return Fed(table, words).Line(3);
    };
    const LineEvidence once = stuckUpTo(47);
    EXPECT_EQ(once.missedSinceChange, 1);
    EXPECT_FALSE(once.Stuck(3));
    const LineEvidence twice = stuckUpTo(48);
    EXPECT_EQ(twice.missedSinceChange, 2);
    EXPECT_EQ(twice.neighbourChanges, 4);
    EXPECT_TRUE(twice.Stuck(3));
}

// The stuck rule's and the misses rule's counts, each at its threshold and one short of it.
TEST(LineRulesTest, StuckAndMissesChangesAtTheirThresholds) {
    struct StuckCase {
        int bit, missedSinceChange, neighbourChanges;
        bool stuck;
    };
    const StuckCase stuck[] = {
        {3, 2, 4, true},
        {3, 1, 4, false},
        {3, 2, 3, false},
        // The lowest line against the line above it, which changes half as often.
        {0, 2, 2, true},
        {0, 1, 2, false},
        {0, 2, 1, false},
    };
    for (const StuckCase& c : stuck) {
        LineEvidence e;
        e.missedSinceChange = c.missedSinceChange;
        e.neighbourChanges = c.neighbourChanges;
        EXPECT_EQ(e.Stuck(c.bit), c.stuck)
            << "L" << c.bit << " " << c.missedSinceChange << " " << c.neighbourChanges;
    }
    struct MissesCase {
        int missed, judged;
        bool irregular;
    };
    const MissesCase misses[] = {
        {3, 15, true}, {2, 2, false}, {3, 16, false}, // three at least, and one in five
    };
    for (const MissesCase& c : misses) {
        LineEvidence e;
        e.missed = c.missed;
        e.judged = c.judged;
        EXPECT_EQ(e.Irregular(), c.irregular) << c.missed << " of " << c.judged;
    }
}

// A line floats when it changes three times within ten cycles while no line above it changes.
// Levels of L2 cycle by cycle, the axis standing at 200.
TEST(LineRulesTest, FloatingIsThreeChangesWithinTenCyclesWithNothingAboveMoving) {
    const CodeTable table = Gray360();
    struct Case {
        const char* name;
        std::string levels; // L2 flipped against its level at 200 ('1') or not
        int aboveFrom;      // from this cycle on L3 is flipped too; -1 never
        bool floating;
    };
    const Case cases[] = {
        {"three changes in a row", "0101000000000000", -1, true},
        {"two changes", "0100000000000000", -1, false},
        {"three changes over ten cycles", "0111100001111111", -1, true},
        {"three changes over eleven cycles", "0111100000111111", -1, false},
        {"three changes while L3 changes", "0101000000000000", 2, false},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> words;
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            auto w = static_cast<std::uint16_t>(table.WordAt(200) ^ (c.levels[i] == '1' ? 4u : 0u));
            if (c.aboveFrom >= 0 && static_cast<int>(i) >= c.aboveFrom) {
                w = static_cast<std::uint16_t>(w ^ 8u);
            }
            words.push_back(w);
        }
        EXPECT_EQ(Fed(table, words).Line(2).floatingWindows > 0, c.floating) << c.name;
    }
}

// Between two cycles the motion goes over both edges of a stretch of a line: the line had no
// chance to show it. Over one edge it changes, and has shown the motion.
TEST(LineRulesTest, AStepOverAWholeStretchOfALineIsSkippedAndOneOverAnEdgeIsNot) {
    const CodeTable table = Gray360();
    struct Case {
        const char* name;
        std::vector<int> positions;
        int bit;
        int skipped;
    };
    const Case cases[] = {
        // L0 changes at 1, 3, 5, ...; L1 at 2, 6, 10, ...
        {"L0: 0 to 4, over 1 and 3", {0, 4}, 0, 1},
        {"L0: 0 to 2, over 1", {0, 2}, 0, 0},
        {"L1: 0 to 4, over 2", {0, 4}, 1, 0},
        {"L1: 0 to 8, over 2 and 6", {0, 8}, 1, 1},
        {"L0: through the wrap, 358 to 2, over 359 and 1", {358, 2}, 0, 1},
        // 12 steps are more than 1/32 of 360: a jump, which is no motion.
        {"L0: a jump of 12", {0, 12}, 0, 0},
    };
    for (const Case& c : cases) {
        LineRules rules(table, 32);
        for (const int p : c.positions) {
            rules.Feed(table.WordAt(p));
        }
        EXPECT_EQ(rules.Line(c.bit).skipped, c.skipped) << c.name;
    }
}

// A line that went to and fro while nothing above it changed floats, until it has changed
// twice since in step with the motion.
TEST(LineRulesTest, FloatingClearsAfterTwoChangesInStepWithTheMotion) {
    const CodeTable table = Gray360();
    const auto floatingThenMoving = [&](int to) {
        LineRules rules(table, 32);
        // L2 flipping at every cycle while the axis stands at 200 (ending on its true level).
        for (int i = 0; i < 12; ++i) {
            rules.Feed(static_cast<std::uint16_t>(table.WordAt(200) ^ (i % 2 ? 4u : 0u)));
        }
        // Then a step a cycle up to `to`, and standing there.
        for (int p = 201; p <= to; ++p) {
            rules.Feed(table.WordAt(p));
        }
        for (int i = 0; i < 30; ++i) {
            rules.Feed(table.WordAt(to));
        }
        return rules.Line(2);
    };
    // L2 changes at 204, 212, 220, ...; the change at 204 comes within ten cycles of the flips,
    // a window of its own still.
    EXPECT_TRUE(floatingThenMoving(200).Floating());
    EXPECT_TRUE(floatingThenMoving(219).Floating());
    EXPECT_EQ(floatingThenMoving(219).changesSinceFloating, 1);
    EXPECT_FALSE(floatingThenMoving(220).Floating());
}

// Ten cycles after its last window the line has shown it behaves; nine are not enough.
TEST(LineRulesTest, FloatingClearsOnlyTenCyclesAfterItsLastWindow) {
    LineEvidence e;
    e.floatingWindows = 1;
    e.changesSinceFloating = 2;
    e.cyclesSinceFloating = 9;
    EXPECT_TRUE(e.Floating());
    e.cyclesSinceFloating = 10;
    EXPECT_FALSE(e.Floating());
    e.changesSinceFloating = 1;
    EXPECT_TRUE(e.Floating());
}

// A line that stops changing mid-record is stuck from its last change on; when it changes
// again the stretch ends there, and its missed passages belong to the stretch, not to "misses
// changes". Stuck twice, it comes and goes.
TEST(LineRulesTest, StuckStretchesBeginAtTheLastChangeAndEndAtTheNextOne) {
    const CodeTable table = Gray360();
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Row {
        const char* name;
        std::vector<std::pair<int, int>> stuck; // cycles [from, until) in which L3 reads 0
        int stretches;
        bool holds;
    };
    const Row rows[] = {
        {"from cycle 100 on", {{100, 400}}, 1, true},
        {"from 100, repaired at 250", {{100, 250}}, 1, false},
        {"from 60 to 150 and from 220 to 330", {{60, 150}, {220, 330}}, 2, false},
    };
    for (const Row& row : rows) {
        LineRules rules(table, 32);
        std::optional<int> lastChangeBefore;
        std::uint16_t last = 0;
        for (int i = 0; i < 400; ++i) {
            std::uint16_t w = table.WordAt(i % 360);
            for (const auto& [from, until] : row.stuck) {
                if (i >= from && i < until) {
                    w = static_cast<std::uint16_t>(w & ~(1u << 3));
                }
            }
            if (i > 0 && ((w ^ last) >> 3) & 1u && i <= row.stuck.front().first) {
                lastChangeBefore = i;
            }
            last = w;
            rules.Feed(w, TimePoint(std::chrono::seconds(i)));
        }
        const LineEvidence& e = rules.Line(3);
        EXPECT_EQ(e.stuck.Count(), row.stretches) << row.name;
        EXPECT_EQ(e.stuck.Holds(), row.holds) << row.name;
        ASSERT_FALSE(e.stuck.Empty()) << row.name;
        // The first stretch is told from the line's last change before it.
        const FaultStretch& first = e.stuck.Recent().front();
        ASSERT_TRUE(first.from.has_value()) << row.name;
        EXPECT_EQ(*first.from, TimePoint(std::chrono::seconds(*lastChangeBefore))) << row.name;
        EXPECT_FALSE(e.Irregular()) << row.name;
    }
}

// Cycles missing between two: the step across the gap is no passage and skips no line, but a
// line whose level differs across it did change.
TEST(LineRulesTest, AGapBreaksTheStepsButNotTheLevels) {
    const CodeTable table = Gray360();
    LineRules rules(table, 32);
    for (int p = 0; p < 40; ++p) {
        rules.Feed(table.WordAt(p));
    }
    const LineEvidence before = rules.Line(6);
    rules.Gap();
    rules.Feed(table.WordAt(200));
    const LineEvidence& after = rules.Line(6);
    EXPECT_EQ(after.skipped + after.skippedInJumps, before.skipped + before.skippedInJumps);
    EXPECT_EQ(after.rawPassages, before.rawPassages);
    EXPECT_EQ(after.changes, before.changes + (((table.WordAt(39) ^ table.WordAt(200)) >> 6) & 1));
}
