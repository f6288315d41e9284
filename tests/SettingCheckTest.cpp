// The settings a record can show, fed positions directly: each threshold has a case just inside
// it and one just outside.

#include "SettingCheck.h"

#include <gtest/gtest.h>

namespace {

// An encoder of `steps` positions turning one step a cycle through two turns, read with the
// given setup.
std::optional<SettingMistake> Turning(const AxisSetup& setup, int steps, int first = 0) {
    const CodeTable table(setup);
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

AxisSetup AxisOf(bool elevation, LineCode code, int pulses, int excess = 0) {
    AxisSetup s;
    s.elevation = elevation;
    s.code = code;
    s.pulses = static_cast<std::uint16_t>(pulses);
    s.excess = static_cast<std::uint16_t>(excess);
    return s;
}

} // namespace

TEST(SettingCheckTest, PulsesBeyondWhatTheLinesCount) {
    struct Case {
        AxisSetup setup;
        bool beyond;
        int capacity;
    };
    const Case cases[] = {
        {AxisOf(false, LineCode::Gray, 32768), false, 32768},
        {AxisOf(false, LineCode::Gray, 32769), true, 32768},
        {AxisOf(true, LineCode::Gray, 1024), false, 1024},
        {AxisOf(true, LineCode::Gray, 1025), true, 1024},
        {AxisOf(false, LineCode::Bcd, 8000), false, 8000},
        {AxisOf(false, LineCode::Bcd, 8001), true, 8000},
        {AxisOf(true, LineCode::Bcd, 400), false, 400},
        {AxisOf(true, LineCode::Bcd, 401), true, 400},
    };
    for (const Case& c : cases) {
        const CodeTable table(c.setup);
        TurnOverWatch watch(table, 32);
        const std::optional<SettingMistake> m = watch.Mistake(TrajectoryCounts{});
        ASSERT_EQ(m.has_value(), c.beyond) << c.setup.pulses;
        if (m) {
            EXPECT_EQ(m->kind, SettingMistake::Kind::PulsesBeyondLines);
            EXPECT_EQ(m->capacity, c.capacity);
        }
    }
}

// A turnover two steps from the pulses may be the sampling; three are not.
TEST(SettingCheckTest, ATurnOfAnotherLengthCountsFromThreeStepsOff) {
    const AxisSetup at360 = AxisOf(false, LineCode::Gray, 360);
    EXPECT_FALSE(Turning(at360, 360).has_value());
    EXPECT_FALSE(Turning(at360, 358).has_value());
    const std::optional<SettingMistake> m = Turning(at360, 357);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->kind, SettingMistake::Kind::TurnLength);
    EXPECT_EQ(m->turn, 357);
    EXPECT_EQ(m->pulses, 360);
    // Longer than the pulses, its positions leave them.
    const std::optional<SettingMistake> longer = Turning(at360, 361);
    ASSERT_TRUE(longer.has_value());
    EXPECT_EQ(longer->turn, 361);
}

TEST(SettingCheckTest, ATurnFromAnotherFirstPositionIsAnotherExcess) {
    const std::optional<SettingMistake> m =
        Turning(AxisOf(false, LineCode::Gray, 360, 10), 360, -9);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->kind, SettingMistake::Kind::Excess);
    EXPECT_EQ(m->excess, 1);
    EXPECT_EQ(m->turn, 360);
    // In BCD there is no excess: a turn from 0 of the right length is healthy.
    EXPECT_FALSE(Turning(AxisOf(false, LineCode::Bcd, 360), 360).has_value());
}

// A fold that turns the motion back before it jumps (a stuck Gray line) is no turnover.
TEST(SettingCheckTest, AJumpAfterTheMotionTurnedBackIsNoTurnover) {
    const AxisSetup setup = AxisOf(false, LineCode::Gray, 360);
    const CodeTable table(setup);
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
