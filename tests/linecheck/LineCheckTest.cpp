// The line check's edges: the wrap of a turn, 0 pulses, a reset in the middle of a turn, an
// axis with no code ticked, a change of settings, the jump threshold and the record's bound.

#include "LineCheck.h"

#include "LineCheckWording.h"
#include "SyntheticCycles.h"

#include <gtest/gtest.h>

namespace {

using namespace synthetic;

LineCheckReport Feed(LineCheck& check, Rig& rig, int cycles) {
    for (int i = 0; i < cycles; ++i) {
        check.Add(rig.Next());
    }
    return WordFindings(check.Findings());
}

const LineReport& Line(const LineCheckReport& r, bool elevation, int bit) {
    return r.lines[static_cast<std::size_t>(IndexOfLine(elevation, bit))];
}

bool AnyFault(const LineCheckReport& r) {
    for (const LineReport& l : r.lines) {
        if (IsFault(l.verdict)) {
            return true;
        }
    }
    return r.axes[0].fault || r.axes[1].fault;
}

TEST(LineCheckTest, TheWrapOfATurnIsNoJump) {
    struct Case {
        const char* name;
        int encoderExcess, windowExcess;
        std::uint16_t pulses;
        std::vector<int> positions;
        int jumps;
    };
    const Case cases[] = {
        {"plain Gray 357..2 (several lines change at the wrap)",
         0,
         0,
         360,
         {357, 358, 359, 0, 1, 2},
         0},
        {"excess Gray 357..2", 76, 76, 360, {357, 358, 359, 0, 1, 2}, 0},
        {"backwards through the wrap", 0, 0, 360, {2, 1, 0, 359, 358}, 0},
        {"11 steps across the wrap", 0, 0, 360, {355, 6}, 0},
        {"12 steps across the wrap", 0, 0, 360, {355, 7}, 1},
        {"0 pulses: modulo 2^15", 0, 0, 0, {32766, 32767, 0, 1}, 0},
        {"0 pulses: 1024 steps is no jump, 1025 is", 0, 0, 0, {0, 1024, 3073}, 1},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.az = {Code::Gray, c.encoderExcess, Positions(c.positions)};
        rig.el.motion = Standing(10);
        rig.window.azPulses = c.pulses;
        rig.window.azExcess = static_cast<std::uint16_t>(c.windowExcess);
        LineCheck check;
        const LineCheckReport r = Feed(check, rig, static_cast<int>(c.positions.size()));
        EXPECT_EQ(r.axes[0].jumps, c.jumps) << c.name;
    }
}

TEST(LineCheckTest, AResetInTheMiddleOfATurnStartsAfreshWithoutAFalseVerdict) {
    Rig rig;
    // A third of a turn from 0, then (after the reset) from 300 on: standing one cycle, turning.
    rig.az.motion =
        Then(Turning(0, 6.0, 360), 26.865, Then(Standing(300), 0.27, Turning(300, 6.0, 360)));
    LineCheck check;
    Feed(check, rig, 100);
    check.Reset();
    LineCheckReport r = WordFindings(check.Findings());
    EXPECT_EQ(r.cycles, 0);
    EXPECT_EQ(r.summary, "Waiting for the first cycle.");
    EXPECT_EQ(Line(r, false, 0).changes, 0);

    // The first cycle after the reset is no jump from the last one before it, wherever it is.
    r = Feed(check, rig, 1);
    EXPECT_EQ(r.cycles, 1);
    EXPECT_EQ(r.axes[0].jumps, 0);
    r = Feed(check, rig, 1000);
    EXPECT_FALSE(AnyFault(r)) << r.summary;
    EXPECT_EQ(r.axes[0].jumps, 0);
    EXPECT_EQ(r.axes[0].lowest, 0);
    EXPECT_EQ(r.axes[0].highest, 359);
    EXPECT_EQ(r.cycles, 1001);
}

TEST(LineCheckTest, AResetForgetsAFaultUntilTheEvidenceIsThereAgain) {
    Rig rig;
    rig.faults = {StuckActive(2)};
    LineCheck check;
    LineCheckReport r = Feed(check, rig, 60);
    EXPECT_EQ(Line(r, false, 2).verdict, LineVerdict::StuckActive);
    check.Reset();
    r = Feed(check, rig, 2);
    EXPECT_EQ(Line(r, false, 2).verdict, LineVerdict::NotYetExercised);
    r = Feed(check, rig, 60);
    EXPECT_EQ(Line(r, false, 2).verdict, LineVerdict::StuckActive);
}

TEST(LineCheckTest, AnAxisWithNeitherBoxTickedIsNotJudged) {
    Rig rig;
    rig.window.modes = {true, false, false, false};
    rig.faults = {StuckActive(15 + 3)};             // would be found on a judged axis
    rig.el.motion = Positions({0, 200, 5, 300, 9}); // and these would be jumps
    LineCheck check;
    const LineCheckReport r = Feed(check, rig, 300);
    for (int bit = 0; bit < 10; ++bit) {
        EXPECT_EQ(Line(r, true, bit).verdict, LineVerdict::NotJudged) << bit;
    }
    EXPECT_EQ(r.axes[1].code, AxisCode::None);
    EXPECT_EQ(r.axes[1].jumps, 0);
    EXPECT_FALSE(r.axes[1].fault);
    EXPECT_EQ(r.axes[1].verdict, "not judged: neither Gray nor Bin ticked");
    EXPECT_NE(r.summary.find("El not judged: neither Gray nor Bin ticked."), std::string::npos)
        << r.summary;
    // The line counters still run: the table shows the levels whatever the code.
    EXPECT_GT(Line(r, true, 0).changes, 0);
}

TEST(LineCheckTest, ChangingASettingStartsTheAxisEvidenceAgain) {
    Rig rig;
    rig.az.excess = 76;
    LineCheck check;
    // Read without the excess, the encoder's codes run 76..435 and turn over from 435 to 76.
    LineCheckReport r = Feed(check, rig, 250);
    EXPECT_TRUE(r.axes[0].fault);
    EXPECT_EQ(r.summary, "Az looks like excess 76: set its ExcessWert to 76.");
    rig.window.azExcess = 76;
    r = Feed(check, rig, 250);
    EXPECT_FALSE(AnyFault(r)) << r.summary;
    EXPECT_EQ(r.axes[0].lowest, 0);
}

TEST(LineCheckTest, TheJumpThresholdIsTheUsersAndAFastSteadyTurnIsNoFault) {
    Rig rig;
    rig.az.motion = Turning(0, 22.0, 360); // 5.9 steps a cycle
    LineCheck check;
    LineCheckReport r = Feed(check, rig, 300);
    EXPECT_EQ(r.axes[0].jumps, 0);
    check.SetJumpDivisor(64); // 5.6 steps: now every cycle is a jump
    r = WordFindings(check.Findings());
    EXPECT_GT(r.axes[0].jumps, 250);
    EXPECT_FALSE(AnyFault(r)) << r.summary;
    EXPECT_NE(r.summary.find("Az turns more than 1/64 of a turn per cycle, steadily"),
              std::string::npos)
        << r.summary;
}

TEST(LineCheckTest, TheRecordKeepsTheLastSixtyMinutes) {
    Rig rig;
    LineCheck check;
    for (int i = 0; i < 14000; ++i) {
        check.Add(rig.Next());
    }
    // 13334 cycles of 270 ms span 3600.09 s - 270 ms: the newest 60 minutes.
    EXPECT_EQ(check.Record().Size(), 13334u);
    EXPECT_EQ(check.Record().FirstSerial(), 666u);
    EXPECT_LE(check.Record().Back().CycleTime - check.Record()[0].CycleTime,
              std::chrono::minutes(60));
}

// The check takes in every cycle as it comes, so cycles that leave the record after an hour
// nobody looked at were all counted, and their leaving makes no jump.
TEST(LineCheckTest, AnHourNobodyLookedAtIsTakenInWhole) {
    Rig rig;
    LineCheck check;
    Feed(check, rig, 100);
    for (int i = 0; i < 14100; ++i) {
        check.Add(rig.Next());
    }
    EXPECT_EQ(check.Record().FirstSerial(), 866u);
    const LineCheckReport r = WordFindings(check.Findings());
    EXPECT_EQ(r.axes[0].jumps, 0);
    EXPECT_FALSE(AnyFault(r)) << r.summary;
    EXPECT_EQ(r.cycles, 14200);
}

// Cycles the scan gave up as stale never reach the record; the gap in the cycles' numbers
// tells the check that the two cycles around it are not neighbours.
TEST(LineCheckTest, StaleCyclesBetweenShownOnesAreNoJump) {
    Rig rig;
    LineCheck check;
    Feed(check, rig, 100);
    for (int i = 0; i < 10; ++i) {
        rig.Next(); // stale: 10 cycles, 16 steps, more than 1/32 of a turn
    }
    const LineCheckReport r = Feed(check, rig, 100);
    EXPECT_EQ(r.axes[0].jumps, 0);
    EXPECT_FALSE(AnyFault(r)) << r.summary;
    EXPECT_EQ(r.cycles, 200);
}

TEST(LineCheckTest, EveryCycleIsTakenInAsItComesWithNobodyAsking) {
    Rig rig;
    rig.faults = {StuckActive(2)};
    LineCheck check;
    for (int i = 0; i < 100; ++i) {
        check.Add(rig.Next());
    }
    EXPECT_EQ(check.Record().Size(), 100u);
    const LineCheckReport r = WordFindings(check.Findings());
    EXPECT_EQ(r.cycles, 100);
    EXPECT_EQ(Line(r, false, 2).verdict, LineVerdict::StuckActive);
}

} // namespace
