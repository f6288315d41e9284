// The line rules' thresholds, fed the words of a healthy Gray encoder of 360 steps directly: each
// has a case just inside it and one just outside.

#include "LineRules.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

CodeTable Gray360() {
    AxisSetup setup;
    setup.code = LineCode::Gray;
    setup.pulses = 360;
    return CodeTable(setup);
}

} // namespace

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
