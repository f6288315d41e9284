// Causes read together over a record: the stretches over which a pair held or a freed line read
// wrong, found from the cycles alone, and no step measured across a gap.

#include "CauseSetReading.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using TimePoint = std::chrono::steady_clock::time_point;

TimePoint Cycle(int i) {
    return TimePoint(std::chrono::milliseconds(270 * i));
}

int CycleOf(TimePoint t) {
    return static_cast<int>(t.time_since_epoch() / std::chrono::milliseconds(270));
}

std::uint16_t Exchange(std::uint16_t w, int a, int b) {
    return ((w >> a) & 1u) == ((w >> b) & 1u)
               ? w
               : static_cast<std::uint16_t>(w ^ ((1u << a) | (1u << b)));
}

// A turn of one step a cycle on a 360-step Gray azimuth, from position 100, read through
// `wiring` in cycle i.
void Turn(CauseSetReading& reading, const CodeTable& table, int cycles,
          const std::function<std::uint16_t(int, std::uint16_t)>& wiring) {
    for (int i = 0; i < cycles; ++i) {
        reading.Feed(wiring(i, table.WordAt(100 + i)), 0, Cycle(i));
    }
}

struct Stretch {
    int from;  // -1: from the first cycle
    int until; // -1: holds
};

std::vector<Stretch> StretchesOf(const FaultStretches& s) {
    std::vector<Stretch> out;
    for (const FaultStretch& f : s.Recent()) {
        out.push_back({f.from ? CycleOf(*f.from) : -1, f.until ? CycleOf(*f.until) : -1});
    }
    return out;
}

} // namespace

// A pair of lines exchanged over some cycles of a steady turn: the reading takes the whole record
// in with the pair switched where it began and where it ended, and tells those cycles, to within
// the cycles in which exchanging the two lines changes nothing.
TEST(CauseSetReadingTest, APairIsReadOverTheStretchesItHeld) {
    const CodeTable table(false, {AxisCode::Gray, 360, 0});
    const Hypothesis swap{Hypothesis::Kind::Swap, false, 3, 5};
    struct Row {
        const char* name;
        std::vector<Stretch> held; // in cycles
    };
    const Row rows[] = {
        {"all along", {{-1, -1}}},
        {"from cycle 60", {{60, -1}}},
        {"until cycle 80", {{-1, 80}}},
        {"from 40 to 100 and from 160", {{40, 100}, {160, -1}}},
    };
    for (const Row& row : rows) {
        CauseSetReading reading(table, 32, {swap});
        const auto held = [&](int i) {
            for (const Stretch& s : row.held) {
                if (i >= std::max(s.from, 0) && (s.until < 0 || i < s.until)) {
                    return true;
                }
            }
            return false;
        };
        Turn(reading, table, 240,
             [&](int i, std::uint16_t w) { return held(i) ? Exchange(w, swap.a, swap.b) : w; });
        EXPECT_EQ(reading.Bad(), 0) << row.name;
        const std::vector<Stretch> told = StretchesOf(reading.Stretches(0));
        ASSERT_EQ(told.size(), row.held.size()) << row.name;
        for (std::size_t k = 0; k < told.size(); ++k) {
            const Stretch& want = row.held[k];
            // The pair's lines read alike for up to 16 steps of a turn: nothing tells them apart.
            EXPECT_EQ(told[k].from < 0, want.from < 0) << row.name;
            if (want.from >= 0) {
                EXPECT_GE(told[k].from, want.from) << row.name;
                EXPECT_LE(told[k].from, want.from + 16) << row.name;
            }
            EXPECT_EQ(told[k].until < 0, want.until < 0) << row.name;
            if (want.until >= 0) {
                EXPECT_GE(told[k].until, want.until - 16) << row.name;
                EXPECT_LE(told[k].until, want.until + 16) << row.name;
            }
        }
    }
}

// A freed line that reads one level where the turn needs the other: stuck all along, stuck
// until repaired, or now and then; each stretch ends where the line shows the other level.
TEST(CauseSetReadingTest, AFreedLineIsToldStuckOverTheStretchesItReadWrong) {
    const CodeTable table(false, {AxisCode::Gray, 360, 0});
    const Hypothesis freed{Hypothesis::Kind::FreedLine, false, 4, 0};
    struct Row {
        const char* name;
        std::vector<Stretch> stuck;
        int stretches;
        bool holds;
    };
    const Row rows[] = {
        {"all along", {{-1, -1}}, 1, true},
        {"repaired at cycle 120", {{-1, 120}}, 1, false},
        {"from 30 to 90 and from 150 to 210", {{30, 90}, {150, 210}}, 2, false},
    };
    for (const Row& row : rows) {
        CauseSetReading reading(table, 32, {freed});
        Turn(reading, table, 260, [&](int i, std::uint16_t w) {
            for (const Stretch& s : row.stuck) {
                if (i >= std::max(s.from, 0) && (s.until < 0 || i < s.until)) {
                    return static_cast<std::uint16_t>(w & ~(1u << freed.a)); // stuck inactive
                }
            }
            return w;
        });
        EXPECT_EQ(reading.Bad(), 0) << row.name;
        const FaultStretches& s = reading.Stretches(0);
        EXPECT_EQ(s.Count(), row.stretches) << row.name;
        EXPECT_EQ(s.Holds(), row.holds) << row.name;
        EXPECT_FALSE(reading.StuckActive(0)) << row.name;
    }
}

// Cycles missing between two: the step across them is no jump.
TEST(CauseSetReadingTest, NoStepIsMeasuredAcrossAGap) {
    const CodeTable table(false, {AxisCode::Gray, 360, 0});
    CauseSetReading reading(table, 32, {{Hypothesis::Kind::Swap, false, 3, 5}});
    for (int i = 0; i < 20; ++i) {
        reading.Feed(table.WordAt(100 + i), 0, Cycle(i));
    }
    reading.Gap();
    for (int i = 20; i < 40; ++i) {
        reading.Feed(table.WordAt(200 + i), 0, Cycle(i));
    }
    EXPECT_EQ(reading.Bad(), 0);
    EXPECT_TRUE(reading.Stretches(0).Empty());
}
