// The wiggle test's engine, on cycles made up line by line in virtual time: what counts as an
// event, when an axis turns, where the events point and what the test cannot see.

#include "CaseNames.h"
#include "EncoderLines.h"
#include "LineCheck.h"
#include "LineCheckWording.h"
#include "WiggleTest.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The virtual clock moves on by this much for each cycle fed, so a test can count time in cycles:
// three cycles make 810 ms.
constexpr auto CycleTime = 270ms;

// Neighbouring positions differ in a single bit, so a step changes one line: 123 gives 70 (bits 1,
// 2 and 6), 124 gives 66, where only bit 2 differs, and 125 gives 67, where only bit 0 does.
std::uint16_t Gray(int position) {
    return static_cast<std::uint16_t>(position ^ (position >> 1));
}

// One cycle as the scan cycle hands it over: both axes' active lines as words, Gray ticked.
struct Lines {
    // The defaults are the rest position shared by the cases, 123 and 45. A case that names only
    // one field in its initialiser leaves the other axis standing there.
    std::uint16_t az = Gray(123);
    std::uint16_t el = Gray(45);
    // A mask with one bit per line, handed on unchanged as GlitchLines; 1u << 5 reports L5
    // although its level in the words stays as it was.
    std::uint32_t glitches = 0;
};

// The groups keep their bits in place instead of being shifted down: bits 0 to 4, 5 to 9 and 10 to
// 14 of the azimuth, 0 to 4 and 5 to 9 of the elevation. Bits outside these masks are dropped, so
// a word can only move the 25 lines there are.
ShownCycle Cycle(const Lines& l) {
    ShownCycle v;
    v.Groups.AzLB() = l.az & 0x1F;
    v.Groups.AzMB() = l.az & 0x3E0;
    v.Groups.AzHB() = l.az & 0x7C00;
    v.Groups.ElLB() = l.el & 0x1F;
    v.Groups.ElHB() = l.el & 0x3E0;
    v.GlitchLines = l.glitches;
    v.Modes.AzGray = v.Modes.ElGray = true;
    return v;
}

// Flips the line whatever its level, so toggling an active line makes it inactive, and toggling
// twice gives the word back.
std::uint16_t Toggle(std::uint16_t word, int bit) {
    return static_cast<std::uint16_t>(word ^ (1u << bit));
}

// The test's clock is a lambda that holds this object's address, so a VirtualRun must stay where
// it was built and not be copied or moved. `now` is declared ahead of `test` so that it is
// initialised first.
struct VirtualRun {
    std::chrono::steady_clock::time_point now{};
    WiggleTest test{[this] { return now; }};

    VirtualRun() { test.Start(); }
    // Time moves before the cycle is taken, so the first cycle comes 270 ms after Start. Further
    // calls carry on from the same time and the same levels, which lets a test look at the
    // findings between two stretches.
    void Feed(const std::vector<Lines>& cycles) {
        for (const Lines& l : cycles) {
            now += CycleTime;
            test.Take(Cycle(l));
        }
    }
};

std::vector<Lines> Standing(int n, Lines l = {}) {
    return std::vector<Lines>(static_cast<std::size_t>(n), l);
}

// The left side is taken by value and extended, so a named sequence such as Pin12 can be part of a
// sum without being changed.
std::vector<Lines> operator+(std::vector<Lines> a, const std::vector<Lines>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A line's level at random in every cycle, as an open input picks up.
std::vector<Lines> Floating(int n, bool elevation, int bit) {
    // The fixed seed gives the same levels in every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<Lines> cycles;
    for (int i = 0; i < n; ++i) {
        Lines l;
        std::uint16_t& word = elevation ? l.el : l.az;
        // The word starts from rest in every cycle, so the draw picks the level itself and not a
        // change: two equal draws in a row leave the line still. That is why the expected events
        // are counted from the cycles and not taken as n.
        if (random() & 1u) {
            word = Toggle(word, bit);
        }
        cycles.push_back(l);
    }
    return cycles;
}

// Each line of `bits` of the azimuth toggled at once, `times` times, a cycle apart.
std::vector<Lines> Toggling(int times, std::vector<std::pair<bool, int>> lines) {
    // A pair is the axis (true for elevation) and the bit on it.
    std::vector<Lines> cycles;
    for (int i = 0; i < times; ++i) {
        Lines l;
        // Even cycles are flipped and odd ones at rest, so after one cycle at rest there is a
        // change in each cycle, and `times` is the number of events per line. Without that first
        // cycle at rest, the first flip would only give the levels and one event would be missing.
        if (i % 2 == 0) {
            for (const auto& [elevation, bit] : lines) {
                std::uint16_t& word = elevation ? l.el : l.az;
                word = Toggle(word, bit);
            }
        }
        cycles.push_back(l);
    }
    return cycles;
}

// The azimuth turning one step a cycle from 123 on.
std::vector<Lines> Turning(int steps) {
    std::vector<Lines> cycles;
    // Counting from 1 makes the first cycle a step already, to 124. Turning(6) ends at 129, so a
    // case that goes on standing must use Gray(129), or it would add a jump back.
    for (int i = 1; i <= steps; ++i) {
        Lines l;
        l.az = Gray(123 + i);
        cycles.push_back(l);
    }
    return cycles;
}

struct Suspect {
    WigglePattern pattern;
    std::vector<std::string> lines;
};

struct Case {
    const char* name;
    std::vector<Lines> cycles;
    WiggleState state;
    std::map<std::string, int> events; // line → events; every other line none
    std::vector<Suspect> suspects;
    // How many lines should rest inactive; -1 leaves it unchecked, as in the cases where the
    // azimuth turns.
    int restingInactive;
};

// Keeps the order of the findings, so comparing with a suspect's names checks the order of its
// lines too.
std::vector<std::string> Names(const std::vector<int>& lines) {
    std::vector<std::string> names;
    for (const int i : lines) {
        const EncoderLine l = LineAt(i);
        names.push_back(LineName(l.elevation, l.bit));
    }
    return names;
}

// The whole map is compared, so an event on a line that a case does not list fails it as well.
std::map<std::string, int> EventsOf(const WiggleFindings& f) {
    std::map<std::string, int> events;
    for (const WiggleLineEvents& l : f.lines) {
        events[Names({l.line}).front()] = l.events;
    }
    return events;
}

// Starts at the second cycle because the first has nothing before it to differ from, the same rule
// the engine follows after Start.
int Count(const std::vector<Lines>& cycles, bool elevation, int bit) {
    int changes = 0;
    for (std::size_t i = 1; i < cycles.size(); ++i) {
        const std::uint16_t a = elevation ? cycles[i - 1].el : cycles[i - 1].az;
        const std::uint16_t b = elevation ? cycles[i].el : cycles[i].az;
        changes += ((a ^ b) >> bit) & 1;
    }
    return changes;
}

// Gray 123 is 0b000000001000110 (L1, L2, L6 active), Gray 45 0b0000111011 (L50, L51, L53,
// L54, L55 active): the other 17 lines rest inactive.
constexpr int InactiveAtRest = 17;

// This and Pin12 must stay above Cases: objects at namespace scope in one file are initialised in
// the order of their definition, and Cases copies both.
const std::vector<Lines> FloatingL7 = Floating(40, false, 7);
const std::vector<Lines> Pin12 =
    Standing(1) + Toggling(6, {{false, 2}, {false, 7}, {false, 12}, {true, 2}, {true, 7}});

// A line that was active or glitched even once no longer counts as resting inactive, even if it
// ends at rest. Of the five lines on pin 12, L2 is active at rest already, so only four leave the
// 17; in the elevation group the same holds for L55. The glitch on L5 takes one off although its
// level never changes.
const Case Cases[] = {
    {"a standing rig with one floating line",
     FloatingL7,
     WiggleState::Running,
     {{"L7", Count(FloatingL7, false, 7)}},
     {{WigglePattern::OneLine, {"L7"}}},
     InactiveAtRest - 1},
    {"one line toggled exactly once",
     Standing(3) + Standing(3, {.az = Toggle(Gray(123), 9)}),
     WiggleState::Running,
     {{"L9", 1}},
     {{WigglePattern::OneLine, {"L9"}}},
     InactiveAtRest - 1},
    {"a glitch seen only by the poll within its group's window",
     Standing(3) + Standing(1, {.glitches = 1u << 5}) + Standing(3),
     WiggleState::Running,
     {{"L5", 1}},
     {{WigglePattern::OneLine, {"L5"}}},
     InactiveAtRest - 1},
    {"every line of one pin toggling together",
     Pin12,
     WiggleState::Running,
     {{"L2", 6}, {"L7", 6}, {"L12", 6}, {"L52", 6}, {"L57", 6}},
     {{WigglePattern::OnePin, {"L2", "L7", "L12", "L52", "L57"}}},
     InactiveAtRest - 4},
    {"a whole group toggling",
     Standing(1) + Toggling(4, {{true, 5}, {true, 6}, {true, 7}, {true, 8}, {true, 9}}),
     WiggleState::Running,
     {{"L55", 4}, {"L56", 4}, {"L57", 4}, {"L58", 4}, {"L59", 4}},
     {{WigglePattern::WholeGroup, {"L55", "L56", "L57", "L58", "L59"}}},
     InactiveAtRest - 4},
    {"an axis that starts to turn pauses",
     Standing(3) + Turning(6),
     WiggleState::Paused,
     {},
     {},
     -1},
    {"an axis that turned and stands again goes on",
     Standing(3) + Turning(6) + Standing(10, {.az = Gray(129)}) +
         Standing(2, {.az = Toggle(Gray(129), 11)}),
     WiggleState::Running,
     {{"L11", 1}},
     {{WigglePattern::OneLine, {"L11"}}},
     -1},
    {"a flickering high line on a standing axis is an event, not motion",
     Standing(1) + Toggling(8, {{false, 14}}),
     WiggleState::Running,
     {{"L14", 8}},
     {{WigglePattern::OneLine, {"L14"}}},
     InactiveAtRest - 1},
    {"nothing changing", Standing(40), WiggleState::Running, {}, {}, InactiveAtRest},
};

class WiggleEngine : public testing::TestWithParam<Case> {};

TEST_P(WiggleEngine, CountsAndPointsToTheWire) {
    const Case& c = GetParam();
    VirtualRun run;
    run.Feed(c.cycles);
    const WiggleFindings f = run.test.Findings();
    EXPECT_EQ(f.state, c.state);
    EXPECT_EQ(EventsOf(f), c.events);
    // The overall count adds up the lines, so five lines of a pin changing six times together are
    // 30 events, not 6.
    int total = 0;
    for (const auto& [line, events] : c.events) {
        total += events;
    }
    EXPECT_EQ(f.events, total);
    // Stops the test here on a different size, since the loop below indexes both lists.
    ASSERT_EQ(f.suspects.size(), c.suspects.size());
    for (std::size_t i = 0; i < c.suspects.size(); ++i) {
        EXPECT_EQ(f.suspects[i].pattern, c.suspects[i].pattern) << i;
        EXPECT_EQ(Names(f.suspects[i].lines), c.suspects[i].lines) << i;
    }
    if (c.restingInactive >= 0) {
        EXPECT_EQ(static_cast<int>(f.restingInactive.size()), c.restingInactive);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WiggleEngine, testing::ValuesIn(Cases), CaseName());

TEST(WiggleTestTest, TheStepThatBeganATurnIsTakenBack) {
    VirtualRun run;
    run.Feed(Standing(3));
    run.Feed(Turning(1));
    EXPECT_EQ(run.test.Events(), 1); // one step alone is an event: it could be L0's wire
    // Only the last cycle of Turning(2) is fed, position 125. Feeding both would put another cycle
    // at 124 between the two steps.
    run.Feed({Turning(2).back()});
    EXPECT_EQ(run.test.Events(), 0);
    EXPECT_EQ(run.test.Findings().state, WiggleState::Paused);
    EXPECT_TRUE(run.test.Findings().moving[0]);
    EXPECT_FALSE(run.test.Findings().moving[1]);
}

// Two steps of the lowest lines the same way are motion only within StepCycles of each other:
// two far apart are two events on a standing axis (a wire touched twice), not a turn.
TEST(WiggleTestTest, TwoStepsTheSameWayAreMotionOnlyWithinTheWindow) {
    struct Distance {
        int cycles;
        WiggleState state;
        int events;
    };
    // The window includes its end: steps StepCycles apart are still a turn and take both events
    // back, one cycle more leaves both counted. The long distances show that an old step is not
    // remembered.
    for (const Distance d :
         {Distance{2, WiggleState::Paused, 0},
          Distance{WiggleTest::StepCycles, WiggleState::Paused, 0},
          Distance{WiggleTest::StepCycles + 1, WiggleState::Running, 2},
          Distance{40, WiggleState::Running, 2}, Distance{400, WiggleState::Running, 2}}) {
        SCOPED_TRACE(d.cycles);
        VirtualRun run;
        // 123 to 124 (L2 changes), then d cycles later 124 to 125 (L0): the same way up.
        run.Feed(Standing(3) + Standing(d.cycles, {.az = Gray(124)}) +
                 Standing(1, {.az = Gray(125)}));
        const WiggleFindings f = run.test.Findings();
        EXPECT_EQ(f.state, d.state);
        EXPECT_EQ(f.events, d.events);
        if (d.events > 0) {
            EXPECT_EQ(EventsOf(f), (std::map<std::string, int>{{"L0", 1}, {"L2", 1}}));
        }
    }
}

TEST(WiggleTestTest, ATurningAxisStandsAgainOnlyAfterItsLowLinesKeptStill) {
    VirtualRun run;
    run.Feed(Standing(2) + Turning(4));
    // The division rounds down, so after this many still cycles no more than StandingAfter has
    // passed since the last step, to 127, and the axis is still turning. One cycle more goes
    // beyond it.
    const int standing = static_cast<int>(WiggleTest::StandingAfter / CycleTime);
    run.Feed(Standing(standing, {.az = Gray(127)}));
    EXPECT_EQ(run.test.Findings().state, WiggleState::Paused);
    run.Feed(Standing(1, {.az = Gray(127)}));
    EXPECT_EQ(run.test.Findings().state, WiggleState::Running);
    EXPECT_EQ(run.test.Events(), 0);
}

TEST(WiggleTestTest, StartClearsAndStopKeepsTheCountsAndTheTime) {
    VirtualRun run;
    run.Feed(Standing(1) + Toggling(2, {{false, 9}}));
    run.test.Stop();
    const auto stopped = run.test.Findings();
    run.Feed(Toggling(4, {{false, 9}}));
    // Time also passes without a cycle, so an elapsed time still read from the running clock would
    // show here. It stays at the three cycles, 810 ms, taken before Stop.
    run.now += 1min;
    const auto later = run.test.Findings();
    EXPECT_EQ(later.state, WiggleState::Off);
    EXPECT_EQ(later.events, 2);
    EXPECT_EQ(later.elapsed, stopped.elapsed);
    EXPECT_EQ(later.elapsed, 3 * CycleTime);
    run.test.Start();
    EXPECT_EQ(run.test.Findings().events, 0);
    EXPECT_EQ(run.test.Findings().elapsed, 0s);
}

TEST(WiggleTestTest, TheFirstCycleAfterStartOnlyGivesTheLevels) {
    VirtualRun run;
    run.Feed(Standing(1, {.az = Toggle(Gray(123), 3)}));
    EXPECT_EQ(run.test.Events(), 0);
}

struct WordCase {
    const char* name;
    std::vector<Lines> cycles;
    // Time added after the last cycle. In the first case two cycles and 2 min make 120.54 s, and
    // the text drops the fraction: 2 min 0 s.
    std::chrono::seconds extra;
    std::string advice;
};

TEST(WiggleWordingTest, TheAdviceNamesTheWire) {
    // Words with all lines active keep the sentence about resting lines out of the advice; 0x3FE
    // leaves L50 inactive to bring it in. The changes are cleared bits: 0x7F7F lacks bit 7, 0x1084
    // is bits 2, 7 and 12, 0x84 is bits 2 and 7, and 0x7FE0 lacks the five bits of Az-LB.
    const WordCase cases[] = {
        {"nothing", Standing(2, {.az = Gray(0), .el = Gray(1)}), 2min,
         "No event in 2 min 0 s. 24 lines could not be judged: L0, L1, L2, L3, L4, L5, L6, L7, "
         "L8, L9, L10, L11, L12, L13, L14, L51, L52, L53, L54, L55, L56, L57, L58, L59 rest "
         "inactive, where an open wire cannot show; move the axes until they rest active and "
         "repeat."},
        {"one line",
         Standing(2, {.az = 0x7FFF, .el = 0x3FE}) + Standing(1, {.az = 0x7F7F, .el = 0x3FE}), 0s,
         "L7 (Az-MB, pin 12) changed alone: look at its wire between the encoder and the "
         "multiplexer, or at the encoder. L50 rests inactive: an open wire there cannot show; move "
         "the axis until it rests active and repeat."},
        {"a pin",
         Standing(1, {.az = 0x7FFF, .el = 0x3FF}) +
             Standing(1, {.az = 0x7FFF & ~0x1084, .el = 0x3FF & ~0x84}),
         0s,
         "L2, L7, L12, L52, L57 changed, all on pin 12: look at the wire of pin 12 between the "
         "multiplexer and the PC."},
        {"a group",
         Standing(1, {.az = 0x7FFF, .el = 0x3FF}) + Standing(1, {.az = 0x7FE0, .el = 0x3FF}), 0s,
         "All lines of Az-LB changed at once: look at the multiplexer's select lines and its "
         "latch."},
    };
    for (const WordCase& c : cases) {
        VirtualRun run;
        run.Feed(c.cycles);
        run.now += c.extra;
        EXPECT_EQ(WiggleAdviceText(run.test.Findings()), c.advice) << c.name;
    }
}

// From an hour on the seconds are left out and the minutes take two digits: 3900 s is 1 h and 300
// s, so 05 min.
TEST(WiggleWordingTest, Durations) {
    EXPECT_EQ(WiggleDurationText(45s), "45 s");
    EXPECT_EQ(WiggleDurationText(130s), "2 min 10 s");
    EXPECT_EQ(WiggleDurationText(3900s), "1 h 05 min");
}

// A mark goes on the first cycle added after the call, and on that one alone. The cycle with the
// start mark only gives the levels, L14 in the next one is the single event, and its return to
// rest comes after the stop and is not counted.
TEST(WiggleTestTest, TheLineCheckMarksStartAndStopInItsRecord) {
    std::chrono::steady_clock::time_point now{};
    LineCheck check([&now] { return now; });
    check.Add(Cycle({}));
    check.StartWiggleTest();
    check.Add(Cycle({}));
    check.Add(Cycle({.az = Toggle(Gray(123), 14)}));
    check.StopWiggleTest();
    check.Add(Cycle({}));
    const CycleRecord& r = check.Record();
    ASSERT_EQ(r.Size(), 4u);
    EXPECT_FALSE(r[0].WiggleStart());
    EXPECT_TRUE(r[1].WiggleStart());
    EXPECT_FALSE(r[2].WiggleStart() || r[2].WiggleStop());
    EXPECT_TRUE(r[3].WiggleStop());
    EXPECT_EQ(check.Wiggle().Events(), 1);
    EXPECT_EQ(check.Wiggle().Findings().state, WiggleState::Off);
}

} // namespace
