// The settings a record can show, fed positions directly: each threshold has a case just inside
// it and one just outside.

#include "SettingCheck.h"

#include "AxisUnderTest.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// An encoder of `steps` positions turning one step a cycle through two turns, read with the
// given setup.
std::optional<SettingMistake> MistakeWhileTurning(const AxisUnderTest& axis, int steps,
                                                  int first = 0) {
    const CodeTable table = TableOf(axis);
    const AxisSetup& setup = axis.setup;
    Trajectory path(32);
    TurnOverWatch watch(table, 32);
    for (int i = 0; i < 2 * steps + 10; ++i) {
        DecodedWord d;
        d.position = first + i % steps;
        d.inRange = setup.pulses == 0 || (d.position >= 0 && d.position < setup.pulses);
        path.Feed(table, d);
        watch.Feed(d);
    }
    return watch.Mistake(path.Counts());
}

} // namespace

TEST(SettingCheckTest, PulsesBeyondWhatTheLinesCount) {
    struct Case {
        AxisUnderTest axis;
        bool beyond;
        int capacity;
    };
    const Case cases[] = {
        {AxisOf(false, AxisCode::Gray, 32768), false, 32768},
        {AxisOf(false, AxisCode::Gray, 32769), true, 32768},
        {AxisOf(true, AxisCode::Gray, 1024), false, 1024},
        {AxisOf(true, AxisCode::Gray, 1025), true, 1024},
        {AxisOf(false, AxisCode::Bcd, 8000), false, 8000},
        {AxisOf(false, AxisCode::Bcd, 8001), true, 8000},
        {AxisOf(true, AxisCode::Bcd, 400), false, 400},
        {AxisOf(true, AxisCode::Bcd, 401), true, 400},
    };
    for (const Case& c : cases) {
        const CodeTable table = TableOf(c.axis);
        TurnOverWatch watch(table, 32);
        const std::optional<SettingMistake> m = watch.Mistake(TrajectoryCounts{});
        ASSERT_EQ(m.has_value(), c.beyond) << c.axis.setup.pulses;
        if (m) {
            EXPECT_EQ(m->kind, SettingMistake::Kind::PulsesBeyondLines);
            EXPECT_EQ(m->capacity, c.capacity);
        }
    }
}

// A turnover two steps from the pulses may be the sampling; three are not.
TEST(SettingCheckTest, ATurnOfAnotherLengthCountsFromThreeStepsOff) {
    const AxisUnderTest at360 = AxisOf(false, AxisCode::Gray, 360);
    EXPECT_FALSE(MistakeWhileTurning(at360, 360).has_value());
    EXPECT_FALSE(MistakeWhileTurning(at360, 358).has_value());
    const std::optional<SettingMistake> m = MistakeWhileTurning(at360, 357);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->kind, SettingMistake::Kind::TurnLength);
    EXPECT_EQ(m->turn, 357);
    EXPECT_EQ(m->pulses, 360);
    // Longer than the pulses, its positions leave them.
    const std::optional<SettingMistake> longer = MistakeWhileTurning(at360, 361);
    ASSERT_TRUE(longer.has_value());
    EXPECT_EQ(longer->turn, 361);
}

TEST(SettingCheckTest, ATurnFromAnotherFirstPositionIsAnotherExcess) {
    const std::optional<SettingMistake> m =
        MistakeWhileTurning(AxisOf(false, AxisCode::Gray, 360, 10), 360, -9);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->kind, SettingMistake::Kind::Excess);
    EXPECT_EQ(m->excess, 1);
    EXPECT_EQ(m->turn, 360);
    // In BCD there is no excess: a turn from 0 of the right length is healthy.
    EXPECT_FALSE(MistakeWhileTurning(AxisOf(false, AxisCode::Bcd, 360), 360).has_value());
}

// A fold that turns the motion back before it jumps (a stuck Gray line) is no turnover.
TEST(SettingCheckTest, AJumpAfterTheMotionTurnedBackIsNoTurnover) {
    const AxisUnderTest setup = AxisOf(false, AxisCode::Gray, 360);
    const CodeTable table = TableOf(setup);
    Trajectory path(32);
    TurnOverWatch watch(table, 32);
    const auto feed = [&](int position) {
        DecodedWord d;
        d.position = position;
        path.Feed(table, d);
        watch.Feed(d);
    };
    // Up to 120, back down to 100, then a jump on to 200 and up from there.
    for (int p = 0; p <= 120; ++p) {
        feed(p);
    }
    for (int p = 119; p >= 100; --p) {
        feed(p);
    }
    for (int p = 200; p < 260; ++p) {
        feed(p);
    }
    EXPECT_FALSE(watch.Mistake(path.Counts()).has_value());
}

// A 360-step encoder read with pulses 400, swept through its wrap and back between 340 and 20
// at `step` positions a cycle: the turn is told once both ways were crossed at the same boundary
// and a crossing read 359 and 0 one after the other with the motion stepping one a cycle.
TEST(SettingCheckTest, ASweepThroughTheWrapAndBackTellsTheTurn) {
    const AxisUnderTest setup = AxisOf(false, AxisCode::Gray, 400);
    struct Case {
        const char* name;
        std::vector<int> positions; // of the turn of 360, in the order read
        std::optional<int> turn;
    };
    const auto sweep = [](int step, int sweeps) {
        std::vector<int> p;
        for (int s = 0; s < sweeps; ++s) {
            for (int i = 0; i < 40; i += step) {
                p.push_back((s % 2 == 0 ? 340 + i : 380 - i) % 360);
            }
        }
        return p;
    };
    std::vector<int> jumpAside = sweep(1, 3);
    jumpAside.insert(jumpAside.begin() + 5, 200);
    // Down from 345 to 340, then up through the wrap once: a crossing after the motion turned
    // back is no turnover, and one way alone does not tell the turn.
    std::vector<int> backThenOnce;
    for (int p = 345; p >= 340; --p) {
        backThenOnce.push_back(p);
    }
    for (int p = 341; p < 380; ++p) {
        backThenOnce.push_back(p % 360);
    }
    const Case cases[] = {
        {"there and back", sweep(1, 3), 360},
        {"down a little, then up through the wrap once", backThenOnce, std::nullopt},
        {"two steps a cycle: 359 and 0 never read one after the other", sweep(2, 3), std::nullopt},
        {"a jump away from the boundary", jumpAside, std::nullopt},
    };
    for (const Case& c : cases) {
        const CodeTable table = TableOf(setup);
        Trajectory path(32);
        TurnOverWatch watch(table, 32);
        for (const int p : c.positions) {
            DecodedWord d;
            d.position = p;
            path.Feed(table, d);
            watch.Feed(d);
        }
        const std::optional<SettingMistake> m = watch.Mistake(path.Counts());
        ASSERT_EQ(m.has_value(), c.turn.has_value()) << c.name;
        if (m) {
            EXPECT_EQ(m->kind, SettingMistake::Kind::TurnLength) << c.name;
            EXPECT_EQ(m->turn, *c.turn) << c.name;
            EXPECT_TRUE(m->fromSweep) << c.name;
        }
    }
}
