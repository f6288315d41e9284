// The code words of a healthy turn, the decoding, and the distances the line check measures.

#include "CodeTable.h"

#include "AxisUnderTest.h"

#include <gtest/gtest.h>

namespace {

// Sets CodeTable and the two distance functions against fixed values: which lines a turn uses,
// what a word decodes to, how long a step is, how the lines above a line cut the turn into arcs,
// and where a line changes nearest to a position. Each case builds its own table with TableOf from
// an axis setup, so the tests share no state and can run in any order. The first argument of
// AxisOf is true for elevation and false for azimuth.
TEST(CodeTableTest, UsedLinesAreThoseSomePositionOfTheTurnSets) {
    struct Case {
        const char* name;
        AxisUnderTest setup;
        int modulus;
        std::uint16_t used;
    };
    const Case cases[] = {
        {"Gray 360", AxisOf(false, AxisCode::Gray, 360), 360, 0x1FF},
        {"Gray 360 excess 76 (codes 76..435)", AxisOf(false, AxisCode::Gray, 360, 76), 360, 0x1FF},
        {"Gray 256", AxisOf(true, AxisCode::Gray, 256), 256, 0xFF},
        {"Gray 257", AxisOf(true, AxisCode::Gray, 257), 257, 0x1FF},
        {"Gray 0 pulses, elevation", AxisOf(true, AxisCode::Gray, 0), 1024, 0x3FF},
        {"Gray 0 pulses, azimuth", AxisOf(false, AxisCode::Gray, 0), 32768, 0x7FFF},
        {"BCD 360: hundreds 0..3", AxisOf(false, AxisCode::Bcd, 360), 360, 0x3FF},
        {"BCD 45: tens 0..4", AxisOf(true, AxisCode::Bcd, 45), 45, 0x7F},
        {"BCD 8: units 0..7", AxisOf(true, AxisCode::Bcd, 8), 8, 0x7},
        {"BCD 0 pulses, azimuth", AxisOf(false, AxisCode::Bcd, 0), 8000, 0x7FFF},
        {"BCD 0 pulses, elevation", AxisOf(true, AxisCode::Bcd, 0), 400, 0x3FF},
    };
    for (const Case& c : cases) {
        const CodeTable t = TableOf(c.setup);
        EXPECT_EQ(t.Modulus(), c.modulus) << c.name;
        EXPECT_EQ(t.UsedMask(), c.used) << c.name;
    }
}

TEST(CodeTableTest, DecodesAsTheWindowDoes) {
    struct Case {
        const char* name;
        AxisUnderTest setup;
        std::uint16_t word;
        std::int32_t position;
        int invalid;
        bool inRange;
    };
    // Bad digits and range are told apart. 0x3A5 still counts its digit 10 at face value, 300 +
    // 100 + 5 = 405, and is beyond 360; 0xFF gives 150 + 15 = 165 with two bad digits, yet is in
    // range on 8000 pulses. The excess comes off after the Gray decoding: 0x16A is code 435, less
    // 76 is 359.
    const Case cases[] = {
        {"Gray 0", AxisOf(false, AxisCode::Gray, 360), 0, 0, 0, true},
        {"Gray 2 is 3", AxisOf(false, AxisCode::Gray, 360), 2, 3, 0, true},
        {"Gray 0x1D4 is 359", AxisOf(false, AxisCode::Gray, 360), 0x1D4, 359, 0, true},
        {"Gray 0x1B0 is 288: in range", AxisOf(false, AxisCode::Gray, 360), 0x1B0, 288, 0, true},
        {"Gray 0x100 is 511: beyond", AxisOf(false, AxisCode::Gray, 360), 0x100, 511, 0, false},
        {"excess: code 435 is 359", AxisOf(false, AxisCode::Gray, 360, 76), 0x16A, 359, 0, true},
        {"excess: code 0 is -76", AxisOf(false, AxisCode::Gray, 360, 76), 0, -76, 0, false},
        {"0 pulses: all in range", AxisOf(true, AxisCode::Gray, 0), 0x200, 1023, 0, true},
        {"BCD 359", AxisOf(false, AxisCode::Bcd, 360), 0x359, 359, 0, true},
        {"BCD digit 10", AxisOf(false, AxisCode::Bcd, 360), 0x3A5, 405, 1, false},
        {"BCD two bad digits", AxisOf(false, AxisCode::Bcd, 8000), 0xFF, 165, 2, true},
        {"BCD elevation 399", AxisOf(true, AxisCode::Bcd, 0), 0x399, 399, 0, true},
    };
    for (const Case& c : cases) {
        const CodeTable t = TableOf(c.setup);
        const DecodedWord d = t.Decode(c.word);
        EXPECT_EQ(d.position, c.position) << c.name;
        EXPECT_EQ(d.invalidDigits, c.invalid) << c.name;
        EXPECT_EQ(d.inRange, c.inRange) << c.name;
    }
}

TEST(CodeTableTest, StepsAreMeasuredTheShortWayRound) {
    struct Case {
        const char* name;
        int modulus;
        std::int32_t from, to, step;
        bool jump; // at 1/32 of a turn
    };
    // Exactly half a turn counts as forward, and one more flips the sign: 181 - 360 = -179. The
    // jump limit is exclusive: 1024 / 32 is 32, so 32 steps pass and 33 do not. Steps back are
    // judged by their size, as -12 shows.
    const Case cases[] = {
        {"359 -> 0 is one step on", 360, 359, 0, 1, false},
        {"0 -> 359 is one step back", 360, 0, 359, -1, false},
        {"half a turn", 360, 0, 180, 180, true},
        {"just past half", 360, 0, 181, -179, true},
        {"11 steps: under 11.25", 360, 100, 111, 11, false},
        {"12 steps: a jump", 360, 100, 112, 12, true},
        {"12 back across 0", 360, 5, 353, -12, true},
        {"beyond the pulses, round again", 360, 359, 365, 6, false},
        {"0 pulses, 10 lines: 1023 -> 0", 1024, 1023, 0, 1, false},
        {"0 pulses, 10 lines: 32 is no jump", 1024, 1000, 8, 32, false},
        {"0 pulses, 10 lines: 33 is", 1024, 1000, 9, 33, true},
    };
    for (const Case& c : cases) {
        const std::int32_t step = ShortWayRound(c.from, c.to, c.modulus);
        EXPECT_EQ(step, c.step) << c.name;
        EXPECT_EQ(IsJumpOf(step, c.modulus, 32), c.jump) << c.name;
    }
}

// Along one arc the lines above the given line keep their levels, so a new arc begins wherever one
// of them changes.
TEST(CodeTableTest, ArcsOfTheLinesAboveRunRoundTheTurn) {
    // Plain Gray 360, line 6: the lines above split the turn at 128 and 256 (and the wrap).
    const CodeTable plain = TableOf(AxisOf(false, AxisCode::Gray, 360));
    const LineArcs& l6 = plain.Arcs(6);
    ASSERT_EQ(l6.arcs.size(), 3u);
    EXPECT_TRUE(l6.Passable());
    EXPECT_EQ(l6.arcs[0].first, 0);
    EXPECT_EQ(l6.arcs[0].length, 128);
    EXPECT_EQ(l6.arcs[1].first, 128);
    EXPECT_EQ(l6.arcs[2].first, 256);
    EXPECT_EQ(l6.arcs[2].length, 104);
    for (const LineArc& a : l6.arcs) {
        EXPECT_EQ(a.changesInside, 1); // at 64, 192 and 320
    }
    // Line 7 has only line 8 above it: two arcs, each the other's only neighbour.
    EXPECT_EQ(plain.Arcs(7).arcs.size(), 2u);
    EXPECT_FALSE(plain.Arcs(7).Passable());
    // The top line has nothing above it.
    EXPECT_EQ(plain.Arcs(8).arcs.size(), 1u);

    // Excess 76: codes 76..435, line 6's arcs start at positions 0, 52, 180, 308; it changes
    // inside the two middle ones (codes 192 and 320), not in those cut by the wrap.
    const CodeTable excess = TableOf(AxisOf(false, AxisCode::Gray, 360, 76));
    const LineArcs& e6 = excess.Arcs(6);
    ASSERT_EQ(e6.arcs.size(), 4u);
    const int firsts[] = {0, 52, 180, 308};
    const int changes[] = {0, 1, 1, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(e6.arcs[i].first, firsts[i]) << i;
        EXPECT_EQ(e6.arcs[i].changesInside, changes[i]) << i;
    }
    EXPECT_EQ(excess.ArcOf(6, 0x16A), 3); // code 435: position 359
}

TEST(CodeTableTest, NearestEdgeOfALine) {
    const CodeTable plain = TableOf(AxisOf(false, AxisCode::Gray, 360));
    EXPECT_EQ(plain.NearestEdge(8, 100), 0); // line 8 changes at 256 and at the wrap
    // The wrap is 160 positions away and 256 only 56, so the wrap loses here, unlike from position
    // 100.
    EXPECT_EQ(plain.NearestEdge(8, 200), 256);
    EXPECT_EQ(plain.NearestEdge(7, 90), 128);
    const CodeTable excess = TableOf(AxisOf(false, AxisCode::Gray, 360, 76));
    EXPECT_EQ(excess.NearestEdge(8, 90), 180); // code 256
}

} // namespace
