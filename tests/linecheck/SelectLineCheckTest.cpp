// The signature of a broken select line, fed group values directly: each threshold has a case
// just inside it and one just outside.

#include "SelectLineCheck.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One cycle's five group values, lowest axis bits first in each.
struct Groups {
    unsigned azLb = 0, azMb = 0, azHb = 0, elLb = 0, elHb = 0;
};

std::optional<SelectLineFault> Judge(const std::vector<Groups>& cycles) {
    SelectLineCheck check;
    for (const Groups& g : cycles) {
        const auto az = static_cast<std::uint16_t>(g.azLb | g.azMb << 5 | g.azHb << 10);
        const auto el = static_cast<std::uint16_t>(g.elLb | g.elHb << 5);
        check.Feed(az, el);
    }
    return check.Fault();
}

// Control bit 1 stuck at 1: Az-MB is never routed and Az-HB reads Az-LB's lines. The elevation
// moves on its own, so that no other select line fits.
std::vector<Groups> HighReadsLow(const std::vector<unsigned>& low,
                                 const std::vector<unsigned>& high) {
    std::vector<Groups> cycles;
    for (std::size_t i = 0; i < low.size(); ++i) {
        cycles.push_back({low[i], 0, high[i], static_cast<unsigned>(i * 7 % 32),
                          static_cast<unsigned>(i % 3 + 1)});
    }
    return cycles;
}

} // namespace

TEST(SelectLineCheckTest, ACopyTellsOnlyOnceItFollowedASourceThroughSeveralValues) {
    struct Case {
        const char* name;
        std::vector<unsigned> low, high;
        bool found;
    };
    const Case cases[] = {
        {"four changes through three values", {1, 3, 2, 6, 2}, {1, 3, 2, 6, 2}, true},
        {"three changes", {1, 3, 2, 6, 6}, {1, 3, 2, 6, 6}, false},
        {"four changes through two values", {1, 3, 1, 3, 1}, {1, 3, 1, 3, 1}, false},
        {"a step behind: two lines differ", {1, 3, 2, 6, 7}, {0, 1, 3, 2, 6}, true},
        {"three lines differ once", {1, 3, 2, 6, 7}, {1, 3, 2, 6, 0}, false},
        {"the copy changed half as often", {1, 3, 2, 6, 2}, {1, 1, 2, 2, 6}, true},
        {"the copy changed less than half as often", {1, 3, 2, 6, 2}, {1, 1, 1, 2, 2}, false},
    };
    for (const Case& c : cases) {
        const std::optional<SelectLineFault> f = Judge(HighReadsLow(c.low, c.high));
        ASSERT_EQ(f.has_value(), c.found) << c.name;
        if (f) {
            EXPECT_EQ(f->bit, 1) << c.name;
            EXPECT_EQ(f->level, 1) << c.name;
        }
    }
}

TEST(SelectLineCheckTest, AGroupNeverActiveTellsOnlyWhileTheLinesAboveItWentThroughSeveralValues) {
    // Control bit 1 stuck at 0: Az-LB reads Az-HB (never active here), El-LB and El-HB never
    // routed; Az-MB goes through its values.
    const auto cycles = [](const std::vector<unsigned>& middle) {
        std::vector<Groups> c;
        for (const unsigned m : middle) {
            c.push_back({0, m, 0, 0, 0});
        }
        return c;
    };
    const std::optional<SelectLineFault> through = Judge(cycles({1, 3, 2, 3, 1}));
    ASSERT_TRUE(through.has_value());
    EXPECT_EQ(through->bit, 1);
    EXPECT_EQ(through->level, 0);
    // Resting on an edge of the lines above: to and fro between two values tells nothing.
    EXPECT_FALSE(Judge(cycles({1, 3, 1, 3, 1, 3})).has_value());
}

TEST(SelectLineCheckTest, EachBrokenSelectLineRoutesAsTheMultiplexerSeesIt) {
    // Groups in the scan cycle's order: Az-LB, Az-MB, Az-HB, El-LB, El-HB (select 2, 1, 0, 7, 6).
    const std::array<std::array<int, GroupCount>, 6> expected{{
        {0, 2, 2, 4, 4},   // bit 0 at 0
        {-1, 1, 1, 3, 3},  // bit 0 at 1
        {2, 1, 2, -1, -1}, // bit 1 at 0
        {0, -1, 0, 3, 4},  // bit 1 at 1
        {0, 1, 2, -1, 0},  // bit 2 at 0
        {4, -1, -1, 3, 4}, // bit 2 at 1
    }};
    for (int bit = 0; bit < 3; ++bit) {
        for (int level = 0; level < 2; ++level) {
            EXPECT_EQ(SelectLineCheck::Predicted(bit, level).source,
                      expected[static_cast<std::size_t>(bit * 2 + level)])
                << bit << " " << level;
        }
    }
}

namespace {

// Control bit 0 stuck at 0 on BCD encoders: Az-MB reads Az-HB (idle below 400) and El-LB reads
// El-HB, the elevation standing at 45; the azimuth moves through the given positions.
std::optional<SelectLineFault> JudgeBcd(const std::vector<int>& azimuth) {
    const CodeTable az(false, {AxisCode::Bcd, 360, 0});
    const CodeTable el(true, {AxisCode::Bcd, 360, 0});
    SelectLineCheck check(&az, &el);
    const std::uint16_t elHigh = el.WordAt(45) & 0x3E0;
    for (const int p : azimuth) {
        check.Feed(static_cast<std::uint16_t>(az.WordAt(p) & 0x7C1F),
                   static_cast<std::uint16_t>(elHigh | elHigh >> 5));
    }
    return check.Fault();
}

std::vector<int> Through(int from, int to) {
    std::vector<int> positions;
    for (int p = from; p != to; p += from < to ? 1 : -1) {
        positions.push_back(p);
    }
    positions.push_back(to);
    return positions;
}

} // namespace

TEST(SelectLineCheckTest, AStillGroupTellsOnceTheGroupBelowCarriedIntoItThreeTimesOneWay) {
    struct Case {
        const char* name;
        std::vector<int> azimuth;
        bool found;
    };
    std::vector<int> there = Through(15, 45);
    const std::vector<int> back = Through(44, 15);
    there.insert(there.end(), back.begin(), back.end());
    std::vector<int> twoSteps;
    for (int p = 15; p <= 65; p += 2) {
        twoSteps.push_back(p);
    }
    const Case cases[] = {
        {"up across 20, 40 and 60", Through(15, 65), true},
        {"up across 20 and 40", Through(15, 59), false},
        {"down across 60, 40 and 20", Through(65, 15), true},
        {"two steps a cycle across 20, 40 and 60", twoSteps, true},
        {"up across 20 and 40, then back across both", there, false},
    };
    for (const Case& c : cases) {
        const std::optional<SelectLineFault> f = JudgeBcd(c.azimuth);
        ASSERT_EQ(f.has_value(), c.found) << c.name;
        if (f) {
            EXPECT_EQ(f->bit, 0) << c.name;
            EXPECT_EQ(f->level, 0) << c.name;
        }
    }
    // The same motion read whole: Az-MB follows its carries.
    const CodeTable az(false, {AxisCode::Bcd, 360, 0});
    const CodeTable el(true, {AxisCode::Bcd, 360, 0});
    SelectLineCheck healthy(&az, &el);
    for (const int p : Through(15, 65)) {
        healthy.Feed(az.WordAt(p), el.WordAt(0));
    }
    EXPECT_FALSE(healthy.Fault().has_value());
}
