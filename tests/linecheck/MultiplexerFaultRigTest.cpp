// Faults of the multiplexer itself on the simulated rig, through the real scan cycle: a latch
// that does not hold is named by its torn words, and nothing else is taken for one; a select
// line stuck so that its copies read one value all along is named by the carries they miss.

#include "LineCheckRigScene.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace {

using Scene = LineCheckRigScene;

void BreakLatch(Scene& s) {
    MultiplexerFaults m;
    m.latchBroken = true;
    s.rig.SetMultiplexerFaults(m);
}

// Runs the scene for `seconds` of virtual time; `each` sees the findings every 10 cycles.
LineCheckReport RunFor(Scene& s, double seconds,
                       const std::function<void(const LineCheckReport&)>& each = {}) {
    const auto end =
        s.clock.Now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
    LineCheckReport r;
    for (int i = 0; s.clock.Now() < end; ++i) {
        r = s.Run(1);
        if (each && i % 10 == 9) {
            each(r);
        }
    }
    return r;
}

const std::string Latch = "Multiplexer latch not holding";

} // namespace

// BCD encoders in the default motion with the latch broken: each torn carry leaves the motion
// for one cycle. The latch is named, takes in every jump, blames no line, and once named stays.
TEST(MultiplexerFaultRigTest, ABrokenLatchOnATurningBcdRigIsNamedByItsTornWords) {
    Scene s;
    s.SetCodes(EncoderCode::Bcd, EncoderCode::Bcd, false, false);
    BreakLatch(s);
    bool named = false;
    const LineCheckReport r = RunFor(s, 150.0, [&](const LineCheckReport& now) {
        const bool says = now.summary.rfind(Latch, 0) == 0;
        EXPECT_TRUE(says || !named) << now.summary;
        named = named || says;
        EXPECT_EQ(Blamed(now), "") << now.summary;
    });
    EXPECT_EQ(r.summary.rfind(Latch + ": Az read torn words in ", 0), 0u) << r.summary;
    EXPECT_TRUE(Says(r, "Check the multiplexer's latch (select value 3).")) << r.summary;
    EXPECT_FALSE(Says(r, "too few")) << r.summary;
    EXPECT_FALSE(Says(r, "no single line")) << r.summary;
    EXPECT_EQ(Blamed(r), "");
    EXPECT_GT(r.axes[0].jumps, 0);
}

// Excess Gray steps one line at a time all round the turn, the wrap too: a word read across a
// step is one of its two positions, and a broken latch leaves nothing to see. Plain Gray over
// 360 steps changes five lines at its wrap, so there a torn word shows, in about one turn of five
// (the wrap must fall in the 50 ms between the reads of Az-LB and Az-MB); it is never put down
// to a line, and after three the latch is named.
TEST(MultiplexerFaultRigTest, InGrayOnlyAWrapOfSeveralLinesShowsABrokenLatch) {
    {
        Scene s;
        s.rig.SetExcess(RigAxis::Azimuth, 76);
        s.rig.SetExcess(RigAxis::Elevation, 76);
        s.scan->values.AzExcess = 76;
        s.scan->values.ElExcess = 76;
        BreakLatch(s);
        const LineCheckReport r = RunFor(s, 300.0);
        EXPECT_EQ(r.summary.rfind("No fault found.", 0), 0u) << r.summary;
        EXPECT_EQ(Blamed(r), "");
    }
    {
        Scene s;
        BreakLatch(s);
        const LineCheckReport r = RunFor(s, 3600.0, [](const LineCheckReport& now) {
            EXPECT_EQ(Blamed(now), "") << now.summary;
            EXPECT_TRUE(now.summary.rfind("No fault found.", 0) == 0 ||
                        now.summary.rfind(Latch, 0) == 0 ||
                        (now.summary.rfind("Az positions jumped ", 0) == 0 &&
                         Says(now, "too few to tell the cause yet.")))
                << now.summary;
        });
        EXPECT_EQ(r.summary.rfind(Latch, 0), 0u) << r.summary;
    }
}

// Healthy BCD encoders turning one way through the wrap and sweeping, at the speeds a
// technician turns by hand: no torn word is seen, at any moment.
TEST(MultiplexerFaultRigTest, HealthyBcdEncodersShowNoTornWords) {
    for (const double speed : {0.5, 2.0, 5.0, 6.0}) {
        const std::string name = "at " + std::to_string(speed);
        Scene s;
        s.SetCodes(EncoderCode::Bcd, EncoderCode::Bcd, false, false);
        s.rig.StopMotion();
        s.rig.SetAzimuth(360 - static_cast<int>(speed * 8) - 2);
        s.rig.SetElevation(0);
        s.rig.SetMotion(RigAxis::Azimuth, Turning(speed));
        s.rig.SetMotion(RigAxis::Elevation, SweepingBetween(0, 90, speed));
        const LineCheckReport r = RunFor(s, 60.0, [&](const LineCheckReport& now) {
            EXPECT_FALSE(Says(now, Latch)) << name << ": " << now.summary;
        });
        EXPECT_EQ(r.summary.rfind("No fault found.", 0), 0u) << name << ": " << r.summary;
    }
}

// A stuck or swapped line changes the reading for stretches of the motion, not for one cycle at a
// carry: on a turning BCD rig it is named as itself, never as the latch.
TEST(MultiplexerFaultRigTest, AStuckOrSwappedLineIsNoTornWord) {
    struct Case {
        const char* name;
        int line;
        LineFault fault;
        const char* says;
    };
    const Case cases[] = {
        {"L5 stuck active", 5, {LineFaultKind::StuckActive}, "Az line L5 (Az-MB, pin 15)"},
        {"L4 stuck inactive", 4, {LineFaultKind::StuckInactive}, "Az line L4 (Az-LB, pin 11)"},
        {"L8 stuck active", 8, {LineFaultKind::StuckActive}, "Az line L8 (Az-MB, pin 10)"},
        {"L4 and L5 swapped", 4, {LineFaultKind::Swapped, 5}, "L4 (Az-LB, pin 11) and L5"},
        {"L6 and L7 swapped", 6, {LineFaultKind::Swapped, 7}, "L6 (Az-MB, pin 13) and L7"},
        {"El L55 stuck active", 55, {LineFaultKind::StuckActive}, "El line L55 (El-HB, pin 15)"},
    };
    for (const Case& c : cases) {
        Scene s;
        s.SetCodes(EncoderCode::Bcd, EncoderCode::Bcd, false, false);
        s.rig.SetLineFault(c.line, c.fault);
        const LineCheckReport r = RunFor(s, 150.0, [&](const LineCheckReport& now) {
            EXPECT_FALSE(Says(now, Latch)) << c.name << ": " << now.summary;
        });
        EXPECT_TRUE(Says(r, c.says)) << c.name << ": " << r.summary;
    }
}

// Control bit 0 stuck at 0 while the elevation stands: Az-MB reads the idle Az-HB and El-LB the
// standing El-HB, each one value all along. The turning azimuth's Az-LB carries into Az-MB while
// Az-MB keeps still, which no healthy encoder and no single line does: in BCD every 20 steps, in
// plain Gray over 360 steps once a turn, at the wrap.
TEST(MultiplexerFaultRigTest, SelectBitZeroStuckAtZeroWithTheElevationStandingIsNamed) {
    struct Case {
        const char* name;
        EncoderCode code;
        double seconds;
    };
    const Case cases[] = {{"BCD", EncoderCode::Bcd, 60.0},
                          {"plain Gray", EncoderCode::Gray, 300.0}};
    for (const Case& c : cases) {
        Scene s;
        const bool gray = c.code == EncoderCode::Gray;
        s.SetCodes(c.code, c.code, gray, gray);
        s.rig.StopMotion();
        s.rig.SetAzimuth(200);
        s.rig.SetElevation(45);
        s.rig.SetMotion(RigAxis::Azimuth, Turning(6.0));
        MultiplexerFaults m;
        m.brokenSelectBit = 0;
        m.brokenSelectLevel = 0;
        s.rig.SetMultiplexerFaults(m);
        const LineCheckReport r = RunFor(s, c.seconds);
        EXPECT_EQ(r.summary, "Multiplexer select line of control bit 0 stuck at 0: Az-MB reads "
                             "Az-HB's lines; El-LB reads El-HB's lines. Check that line from the "
                             "port to the multiplexer.")
            << c.name;
        EXPECT_EQ(Blamed(r), "") << c.name;
    }
}
