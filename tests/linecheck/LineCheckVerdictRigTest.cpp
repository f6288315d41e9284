// What the line check tells a technician on the simulated rig, through the real scan cycle, in
// the situations where a check that names textbook faults can still mislead: a setting that
// looks like a wiring fault, a healthy encoder turning slowly through its wrap, a line that
// floated once and behaves since, and one fault seen from two sides.

#include "LineCheckRigScene.h"

#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Scene = LineCheckRigScene;

// Runs the scene for `seconds` of virtual time; `each` sees the findings every 10 cycles.
// `before` runs before each cycle.
LineCheckReport RunFor(Scene& s, double seconds,
                       const std::function<void(const LineCheckReport&)>& each = {},
                       const std::function<void()>& before = {}) {
    const auto end =
        s.clock.Now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
    LineCheckReport r;
    for (int i = 0; s.clock.Now() < end; ++i) {
        if (before) {
            before();
        }
        r = s.Run(1);
        if (each && i % 10 == 9) {
            each(r);
        }
    }
    return r;
}

// Sweeps the azimuth by hand from `from` up through the encoder's wrap to `from` + `span` and
// back, at `speed` steps a second, from the instant it is called: returns what to run before
// each cycle.
std::function<void()> SweepThroughTheWrap(Scene& s, int steps, int from, int span, double speed) {
    s.rig.SetMotion(RigAxis::Azimuth, {MotionKind::Stopped, 0, 0, 0});
    const auto start = s.clock.Now();
    return [&s, steps, from, span, speed, start] {
        const double travelled =
            speed * std::chrono::duration<double>(s.clock.Now() - start).count();
        const int phase = static_cast<int>(travelled) % (2 * span);
        const int offset = phase <= span ? phase : 2 * span - phase;
        s.rig.SetAzimuth((from + offset) % steps);
    };
}

// Healthy encoders turning one way through their wrap at speeds a technician turns by hand, and
// sweeping: no line is blamed and none reads "turn slower", at any moment.
TEST(LineCheckVerdictRigTest, HealthyEncodersThroughTheWrapNeverAskToTurnSlower) {
    for (const HealthyEncoder& e : HealthyEncoders()) {
        for (const double speed : {0.5, 2.0, 5.0, 6.0}) {
            const std::string name = std::string(e.name) + " at " + std::to_string(speed);
            Scene s;
            e.arrange(s);
            s.rig.StopMotion();
            // Far enough before the wrap to be judged on the way, and on past it for a while.
            s.rig.SetAzimuth(360 - static_cast<int>(speed * 8) - 2);
            s.rig.SetElevation(0);
            s.rig.SetMotion(RigAxis::Azimuth, Turning(speed));
            s.rig.SetMotion(RigAxis::Elevation, SweepingBetween(0, 90, speed));
            s.rig.StartMotion();
            int checks = 0;
            const LineCheckReport last = RunFor(s, 60.0, [&](const LineCheckReport& r) {
                if (checks++ % 5 == 0) {
                    EXPECT_EQ(Blamed(r), "") << name << ": " << r.summary;
                    EXPECT_FALSE(Says(r, "turn slower")) << name << ": " << r.summary;
                }
            });
            EXPECT_EQ(Blamed(last), "") << name;
            EXPECT_EQ(last.summary.rfind("No fault found.", 0), 0u) << name << ": " << last.summary;
            EXPECT_FALSE(Says(last, "turn slower")) << name << ": " << last.summary;
        }
    }
}

// Healthy encoders swept by hand through their wrap and back (340 -> 20 -> 340): the jumps the
// reading would have with the wrong turn are none with the right one, and nothing is blamed.
TEST(LineCheckVerdictRigTest, HealthyEncodersSweepingThroughTheWrapAndBackRaiseNoAlarm) {
    for (const HealthyEncoder& e : HealthyEncoders()) {
        for (const double speed : {0.5, 2.0, 5.0, 6.0}) {
            const std::string name = std::string(e.name) + " at " + std::to_string(speed);
            Scene s;
            e.arrange(s);
            const auto sweep = SweepThroughTheWrap(s, 360, 340, 40, speed);
            int checks = 0;
            const LineCheckReport last = RunFor(
                s, 120.0,
                [&](const LineCheckReport& r) {
                    if (checks++ % 5 == 0) {
                        EXPECT_EQ(Blamed(r), "") << name << ": " << r.summary;
                    }
                },
                sweep);
            EXPECT_EQ(Blamed(last), "") << name;
            EXPECT_EQ(last.summary.rfind("No fault found.", 0), 0u) << name << ": " << last.summary;
        }
    }
}

// An azimuth swept through its wrap and back with the wrong pulses turns over at the same code
// boundary both ways: that is the turn, named as the setting to put right. A stuck line that
// folds such a sweep into the same kind of record is a line, not a setting.
TEST(LineCheckVerdictRigTest, WrongPulsesShowOnAnAxisSweepingThroughItsWrapAndBack) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> arrange;
        int steps;
        const char* says;
    };
    const Case cases[] = {
        {"360 steps read with pulses 400", [](Scene& s) { s.scan->values.AzPuls = 400; }, 360,
         "Az turns over at 360 steps, not at its pulses 400: set Az-Puls per 360° to 360."},
        {"360 steps read with pulses 720", [](Scene& s) { s.scan->values.AzPuls = 720; }, 360,
         "Az turns over at 360 steps, not at its pulses 720: set Az-Puls per 360° to 360."},
        {"400 steps read with pulses 360",
         [](Scene& s) { s.rig.SetStepsPerTurn(RigAxis::Azimuth, 400); }, 400,
         "Az turns over at 400 steps, not at its pulses 360: set Az-Puls per 360° to 400."},
        {"BCD 360 steps read with pulses 400",
         [](Scene& s) {
             s.SetCodes(EncoderCode::Bcd, EncoderCode::Gray, false, true);
             s.scan->values.AzPuls = 400;
         },
         360, "Az turns over at 360 steps, not at its pulses 400: set Az-Puls per 360° to 360."},
        {"excess Gray 360/76 read with excess 76 and pulses 400",
         [](Scene& s) {
             s.rig.SetExcess(RigAxis::Azimuth, 76);
             s.scan->values.AzExcess = 76;
             s.scan->values.AzPuls = 400;
         },
         360, "Az turns over at 360 steps, not at its pulses 400: set Az-Puls per 360° to 360."},
    };
    for (const Case& c : cases) {
        for (const double speed : {2.0, 5.0}) {
            const std::string name = std::string(c.name) + " at " + std::to_string(speed);
            Scene s;
            c.arrange(s);
            const auto sweep = SweepThroughTheWrap(s, c.steps, c.steps - 20, 40, speed);
            const LineCheckReport r = RunFor(s, 150.0, {}, sweep);
            EXPECT_TRUE(Says(r, c.says)) << name << ": " << r.summary;
            EXPECT_EQ(Blamed(r), "") << name;
            EXPECT_FALSE(Says(r, "multiplexer")) << name << ": " << r.summary;
        }
    }
    // Az L8 stuck inactive with the right pulses folds 340..359 down to 171..152: its jumps are
    // no crossings of one boundary. El L55 stuck inactive folds the sweep 0..90 into one that
    // looks like a turn of 128 steps swept through its wrap; freeing L55 explains it as well.
    {
        Scene s;
        s.rig.SetLineFault(8, {LineFaultKind::StuckInactive});
        s.rig.SetLineFault(55, {LineFaultKind::StuckInactive});
        const auto sweep = SweepThroughTheWrap(s, 360, 340, 40, 2.0);
        const LineCheckReport r = RunFor(s, 150.0, {}, sweep);
        EXPECT_FALSE(Says(r, "turns over")) << r.summary;
        EXPECT_EQ(r.lines[20].verdict, LineVerdict::StuckInactive) << r.summary;
    }
}

// The same rig, its cycles falling at another phase of the motion in each run, a few
// milliseconds late now and then as a busy PC makes them, from other start positions, and with
// cycles the check never sees (the PC stalled: the motion went on, the cycles are numbered on as
// if none was missing). Every run names the stuck line, and once named it stays named: a jump
// the motion itself makes between cycles far apart does not undo it, nor does a fold of the
// stuck line that looks like a turnover.
TEST(LineCheckVerdictRigTest, AFindingDoesNotDependOnWhereTheCyclesFall) {
    const std::string stuck = "Az line L7 (Az-MB, pin 12) stuck active";
    struct Run {
        int phaseMs;
        unsigned seed;
        int azimuth, elevation;
        int lateEvery, lateMs; // a cycle late by up to lateMs, one in lateEvery
        int unseenEvery;       // a cycle the check does not see, one in unseenEvery; 0 none
    };
    std::vector<Run> runs;
    for (int phase = 0; phase < 40; ++phase) {
        runs.push_back({phase * 7, static_cast<unsigned>(phase), 200, 0, 4, 30, 0});
    }
    // A stuck L7 folds 0..127 down to 255..128: from these start positions the fold's jump came
    // first and was taken for a turnover of 105 steps.
    for (const int azimuth : {138, 141, 165, 174}) {
        runs.push_back({126, 7u, azimuth, 40, 2, 60, 0});
    }
    runs.push_back({42, 1617320716u, 203, 26, 4, 42, 3});
    runs.push_back({25, 2075539636u, 181, 41, 5, 28, 3});
    for (const Run& run : runs) {
        const std::string name = "phase " + std::to_string(run.phaseMs) + " from " +
                                 std::to_string(run.azimuth) + ", seed " + std::to_string(run.seed);
        Scene s;
        std::mt19937 random(run.seed);
        s.rig.StopMotion();
        s.rig.SetLineFault(7, {LineFaultKind::StuckActive});
        s.rig.SetAzimuth(run.azimuth);
        s.rig.SetElevation(run.elevation);
        s.clock.AdvanceMs(static_cast<unsigned>(run.phaseMs));
        s.rig.StartMotion();
        const auto end = s.clock.Now() + std::chrono::seconds(90);
        bool named = false;
        std::uint64_t number = 1;
        LineCheckReport r;
        for (int i = 1; s.clock.Now() < end; ++i) {
            if (random() % static_cast<unsigned>(run.lateEvery) == 0) {
                s.clock.AdvanceMs(random() % static_cast<unsigned>(run.lateMs));
            }
            s.scan->RunCycle();
            ShownCycle cycle = s.scan->sink.cycles.back();
            s.scan->sink.cycles.clear();
            s.scan->sink.taken.clear();
            if (run.unseenEvery > 0 && random() % static_cast<unsigned>(run.unseenEvery) == 0) {
                continue;
            }
            cycle.Cycle = number++;
            s.check.Add(cycle);
            if (i % 3 == 0) {
                r = WordFindings(s.check.Findings());
                const bool says = r.summary.rfind(stuck, 0) == 0;
                EXPECT_TRUE(says || !named) << name << ", cycle " << i << ": " << r.summary;
                named = named || says;
            }
        }
        r = WordFindings(s.check.Findings());
        EXPECT_EQ(r.summary.rfind(stuck, 0), 0u) << name << ": " << r.summary;
        EXPECT_FALSE(Says(r, "multiplexer")) << name << ": " << r.summary;
    }
}

// A line that floated while its axis stood, then behaves through a stretch of healthy motion,
// is fine again; so is a healthy encoder that rested on an edge and then moved on.
TEST(LineCheckVerdictRigTest, FloatingClearsAfterAStretchOfGoodMotion) {
    {
        Scene s;
        s.rig.StopMotion();
        s.rig.SetAzimuth(200);
        s.rig.SetElevation(45);
        s.rig.SeedFloating(2);
        s.rig.SetLineFault(2, {LineFaultKind::Floating});
        LineCheckReport r = s.Run(50);
        ASSERT_EQ(r.lines[2].verdict, LineVerdict::Floating) << r.summary;
        s.rig.ClearFaults();
        s.rig.SetMotion(RigAxis::Azimuth, Turning(6.0));
        s.rig.StartMotion();
        r = RunFor(s, 120.0);
        EXPECT_EQ(r.lines[2].verdict, LineVerdict::Fine) << r.lines[2].verdictText;
        EXPECT_EQ(Blamed(r), "");
        EXPECT_EQ(r.summary.rfind("No fault found.", 0), 0u) << r.summary;
    }
    {
        Scene s;
        s.rig.StopMotion();
        s.rig.SetAzimuth(127);
        s.rig.SetElevation(45);
        LineCheckReport r = s.Run(40, [&](int i) { s.rig.SetAzimuth(127 + i % 3 % 2); });
        ASSERT_EQ(r.lines[7].verdict, LineVerdict::Floating) << r.summary;
        s.rig.SetMotion(RigAxis::Azimuth, Turning(6.0));
        s.rig.StartMotion();
        r = RunFor(s, 120.0);
        EXPECT_EQ(r.lines[7].verdict, LineVerdict::Fine) << r.lines[7].verdictText;
        EXPECT_EQ(Blamed(r), "");
    }
}

// Faults on both axes at once are each named for their axis, and the lines of each axis are
// judged under its own cause.
TEST(LineCheckVerdictRigTest, EachAxisHasItsOwnCause) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> arrange;
        std::vector<std::pair<int, LineVerdict>> lines; // by index: L50 is 15
        std::vector<const char*> says;
    };
    const Case cases[] = {
        {"Az L3/L5 and El L52/L54 swapped",
         [](Scene& s) {
             s.rig.SetLineFault(3, {LineFaultKind::Swapped, 5});
             s.rig.SetLineFault(52, {LineFaultKind::Swapped, 54});
         },
         {{3, LineVerdict::Swapped},
          {5, LineVerdict::Swapped},
          {4, LineVerdict::Fine},
          {17, LineVerdict::Swapped},
          {19, LineVerdict::Swapped},
          {18, LineVerdict::Fine}},
         {"Az lines L3 (Az-LB, pin 10) and L5 (Az-MB, pin 15) swapped",
          "El lines L52 (El-LB, pin 12) and L54 (El-LB, pin 11) swapped"}},
        {"Az L7 stuck active and El L52/L54 swapped",
         [](Scene& s) {
             s.rig.SetLineFault(7, {LineFaultKind::StuckActive});
             s.rig.SetLineFault(52, {LineFaultKind::Swapped, 54});
         },
         {{7, LineVerdict::StuckActive}, {17, LineVerdict::Swapped}, {19, LineVerdict::Swapped}},
         {"Az line L7 (Az-MB, pin 12) stuck active",
          "El lines L52 (El-LB, pin 12) and L54 (El-LB, pin 11) swapped"}},
        {"BCD azimuth read as Gray and El L55 stuck inactive",
         [](Scene& s) {
             s.SetCodes(EncoderCode::Bcd, EncoderCode::Gray, true, true);
             s.rig.SetLineFault(55, {LineFaultKind::StuckInactive});
         },
         {{20, LineVerdict::StuckInactive}},
         {"Az looks like BCD: tick Bin.", "El line L55 (El-HB, pin 15) stuck inactive"}},
    };
    for (const Case& c : cases) {
        Scene s;
        c.arrange(s);
        const LineCheckReport r = RunFor(s, 150.0);
        for (const auto& [index, verdict] : c.lines) {
            const LineReport& l = r.lines[static_cast<std::size_t>(index)];
            EXPECT_EQ(l.verdict, verdict) << c.name << ": " << l.name << " " << l.verdictText;
        }
        for (const char* words : c.says) {
            EXPECT_TRUE(Says(r, words)) << c.name << ": " << r.summary;
        }
        EXPECT_FALSE(Says(r, "multiplexer")) << c.name << ": " << r.summary;
    }
}

// A swap of an azimuth line with an elevation line is one fault: named once, and the unused
// azimuth line it makes active is part of it, not a second fault.
TEST(LineCheckVerdictRigTest, ACrossAxisSwapIsNamedOnce) {
    Scene s;
    s.rig.SetLineFault(9, {LineFaultKind::Swapped, 55});
    const LineCheckReport r = RunFor(s, 120.0);
    EXPECT_EQ(
        r.summary.rfind("Az line L9 (Az-MB, pin 11) and El line L55 (El-HB, pin 15) swapped", 0),
        0u)
        << r.summary;
    EXPECT_FALSE(Says(r, "unused line")) << r.summary;
    EXPECT_FALSE(Says(r, "beyond the pulses")) << r.summary;
}

// Each select line of the multiplexer stuck at 0 and at 1, found by its signature in the default
// motion: one sentence for the whole rig, the lines of the misrouted groups "not routed", and no
// line blamed.
TEST(LineCheckVerdictRigTest, ABrokenSelectLineIsNamedByItsSignature) {
    struct Case {
        int bit, level;
        const char* misrouted; // group names
        const char* says;
    };
    const Case cases[] = {
        {0, 0, "Az-MB El-LB", "Az-MB reads Az-HB's lines; El-LB reads El-HB's lines."},
        {0, 1, "Az-LB Az-HB El-HB",
         "Az-HB reads Az-MB's lines; El-HB reads El-LB's lines; Az-LB is never routed."},
        {1, 0, "Az-LB El-LB El-HB", "Az-LB reads Az-HB's lines; El-LB and El-HB are never routed."},
        {1, 1, "Az-MB Az-HB", "Az-HB reads Az-LB's lines; Az-MB is never routed."},
        {2, 0, "El-LB El-HB", "El-HB reads Az-LB's lines; El-LB is never routed."},
        {2, 1, "Az-LB Az-MB Az-HB", "Az-LB reads El-HB's lines; Az-MB and Az-HB are never routed."},
    };
    for (const Case& c : cases) {
        const std::string name =
            "bit " + std::to_string(c.bit) + " stuck at " + std::to_string(c.level);
        Scene s;
        MultiplexerFaults m;
        m.brokenSelectBit = c.bit;
        m.brokenSelectLevel = c.level;
        s.rig.SetMultiplexerFaults(m);
        const LineCheckReport r = RunFor(s, 150.0);
        EXPECT_EQ(r.summary, "Multiplexer select line of control bit " + std::to_string(c.bit) +
                                 " stuck at " + std::to_string(c.level) + ": " + c.says +
                                 " Check that line from the port to the multiplexer.")
            << name;
        const std::string misrouted = c.misrouted;
        for (const LineReport& l : r.lines) {
            const bool inMisrouted = misrouted.find(l.group) != std::string::npos;
            EXPECT_EQ(l.verdict == LineVerdict::NotRouted, inMisrouted)
                << name << ": " << l.name << " " << l.verdictText;
            EXPECT_FALSE(IsFault(l.verdict)) << name << ": " << l.name << " " << l.verdictText;
        }
    }
}

// A setting that explains the record is named, with the axis, the main window's label of the
// field and a value to try; no line is blamed for it.
TEST(LineCheckVerdictRigTest, SettingsAreNamedBeforeWires) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> arrange;
        const char* says;
    };
    const Case cases[] = {
        {"Az 360 steps read with pulses 400", [](Scene& s) { s.scan->values.AzPuls = 400; },
         "Az turns over at 360 steps, not at its pulses 400: set Az-Puls per 360° to 360."},
        {"Az 360 steps read with pulses 720", [](Scene& s) { s.scan->values.AzPuls = 720; },
         "Az turns over at 360 steps, not at its pulses 720: set Az-Puls per 360° to 360."},
        {"Az 400 steps read with pulses 360",
         [](Scene& s) { s.rig.SetStepsPerTurn(RigAxis::Azimuth, 400); },
         "Az turns over at 400 steps, not at its pulses 360: set Az-Puls per 360° to 400."},
        {"El 360 steps turning, read with pulses 400",
         [](Scene& s) {
             s.scan->values.ElPuls = 400;
             s.rig.SetMotion(RigAxis::Elevation, Turning(6.0));
         },
         "El turns over at 360 steps, not at its pulses 400: set El-Puls per 360° to 360."},
        {"Az excess 76 read with excess 0", [](Scene& s) { s.rig.SetExcess(RigAxis::Azimuth, 76); },
         "Az looks like excess 76: set its ExcessWert to 76."},
        {"Az excess 76 read with excess 0 and pulses 512",
         [](Scene& s) {
             s.rig.SetExcess(RigAxis::Azimuth, 76);
             s.scan->values.AzPuls = 512;
         },
         "Az looks like excess 76 over 360 steps: set Az-Puls per 360° to 360 and its ExcessWert "
         "to 76."},
        {"Az without excess read with excess 76", [](Scene& s) { s.scan->values.AzExcess = 76; },
         "Az looks like excess 0: set its ExcessWert to 0."},
        {"El excess 76 read with excess 0, turning",
         [](Scene& s) {
             s.rig.SetExcess(RigAxis::Elevation, 76);
             s.rig.SetMotion(RigAxis::Elevation, Turning(6.0));
         },
         "El looks like excess 76: set its ExcessWert to 76."},
        {"El 400 steps turning, read with pulses 360",
         [](Scene& s) {
             s.rig.SetStepsPerTurn(RigAxis::Elevation, 400);
             s.rig.SetMotion(RigAxis::Elevation, Turning(3.0));
         },
         "El turns over at 400 steps, not at its pulses 360: set El-Puls per 360° to 400."},
        {"El 360 steps turning, read with pulses 720",
         [](Scene& s) {
             s.scan->values.ElPuls = 720;
             s.rig.SetMotion(RigAxis::Elevation, Turning(6.0));
         },
         "El turns over at 360 steps, not at its pulses 720: set El-Puls per 360° to 360."},
        {"El excess 76 turning, read with excess 0 and pulses 512",
         [](Scene& s) {
             s.rig.SetExcess(RigAxis::Elevation, 76);
             s.scan->values.ElPuls = 512;
             s.rig.SetMotion(RigAxis::Elevation, Turning(3.0));
         },
         "El looks like excess 76 over 360 steps: set El-Puls per 360° to 360 and its ExcessWert "
         "to 76."},
        {"El without excess turning, read with excess 76",
         [](Scene& s) {
             s.scan->values.ElExcess = 76;
             s.rig.SetMotion(RigAxis::Elevation, Turning(3.0));
         },
         "El looks like excess 0: set its ExcessWert to 0."},
        {"El BCD read with pulses 500",
         [](Scene& s) {
             s.SetCodes(EncoderCode::Gray, EncoderCode::Bcd, true, false);
             s.scan->values.ElPuls = 500;
         },
         "El-Puls per 360° 500 is more than its 10 lines count in BCD (400): set El-Puls per "
         "360° to 400."},
        {"El 1024 steps read with pulses 2000",
         [](Scene& s) {
             s.rig.SetStepsPerTurn(RigAxis::Elevation, 1024);
             s.scan->values.ElPuls = 2000;
             s.rig.SetMotion(RigAxis::Elevation, Turning(40.0));
         },
         "El-Puls per 360° 2000 is more than its 10 lines count in Gray (1024): set El-Puls per "
         "360° to 1024."},
        {"Az 32768 steps read with pulses 40000",
         [](Scene& s) {
             s.rig.SetStepsPerTurn(RigAxis::Azimuth, 32768);
             s.scan->values.AzPuls = 40000;
             s.rig.SetMotion(RigAxis::Azimuth, Turning(600.0));
         },
         "Az-Puls per 360° 40000 is more than its 15 lines count in Gray (32768): set Az-Puls per "
         "360° to 32768."},
        {"Az BCD read with pulses 9000",
         [](Scene& s) {
             s.SetCodes(EncoderCode::Bcd, EncoderCode::Gray, false, true);
             s.scan->values.AzPuls = 9000;
         },
         "Az-Puls per 360° 9000 is more than its 15 lines count in BCD (8000): set Az-Puls per "
         "360° to 8000."},
    };
    for (const Case& c : cases) {
        Scene s;
        // Slow enough that every position is read, so that both ends of the turn are seen.
        s.rig.SetMotion(RigAxis::Azimuth, Turning(3.0));
        c.arrange(s);
        const LineCheckReport r = RunFor(s, 150.0);
        EXPECT_TRUE(Says(r, c.says)) << c.name << ": " << r.summary;
        for (const LineReport& l : r.lines) {
            EXPECT_TRUE(!IsFault(l.verdict) || l.verdict == LineVerdict::HeldBack)
                << c.name << ": " << l.name << " " << l.verdictText << "; " << r.summary;
        }
        EXPECT_FALSE(Says(r, "multiplexer")) << c.name << ": " << r.summary;
        EXPECT_FALSE(Says(r, "check the pulses")) << c.name << ": " << r.summary;
    }
}

} // namespace
