// The line check against many synthetic rigs: healthy ones in every motion must raise no
// alarm, and each injected fault must be named, with no other line blamed. Cycles every 270 ms
// of virtual time, some with the few milliseconds of jitter a real cycle has.

#include "LineCheck.h"
#include "LineCheckWording.h"
#include "LineRules.h"
#include "SyntheticCycles.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace synthetic;

// Every call starts a fresh LineCheck, so nothing learned from one rig carries over into the next.
// The findings are asked for once, after the last cycle: a verdict that appeared and vanished on
// the way is not seen here. The rig is taken by reference because Next() moves it on.
LineCheckReport RunRig(Rig& rig, int cycles) {
    LineCheck check;
    for (int i = 0; i < cycles; ++i) {
        check.Add(rig.Next());
    }
    return WordFindings(check.Findings());
}

// Lines blamed for a fault (other than the given ones). A healthy rig also never holds a line
// back for a fault above it.
std::string Alarms(const LineCheckReport& r, int except = -1, int partner = -1) {
    std::string alarms;
    for (int i = 0; i < EncoderLineCount; ++i) {
        const LineReport& l = r.lines[static_cast<std::size_t>(i)];
        // AboveFaulty counts as an alarm only when the caller names no faulty line. With one
        // named, lines held back above it are an expected consequence and pass.
        const bool heldBack = l.verdict == LineVerdict::AboveFaulty && except < 0;
        // The defaults of -1 match no index, so without arguments all lines are examined. An
        // excepted line is skipped whatever its verdict, so the caller must check that verdict
        // itself.
        if (i != except && i != partner && (IsFault(l.verdict) || heldBack)) {
            alarms += l.name + ": " + l.verdictText + "; ";
        }
    }
    return alarms;
}

// One healthy rig: setUp changes a default Rig, and whatever it leaves alone keeps the default.
// The encoder's own settings (az, el) and those the check reads by (window) are separate, so a
// case that alters one must alter the other to match, or it describes a wrong setting instead of a
// healthy rig.
struct HealthyCase {
    const char* name;
    std::function<void(Rig&)> setUp;
    int cycles;
};

void Gray360(Rig&) {}

std::vector<HealthyCase> HealthyCases() {
    std::vector<HealthyCase> cases = {
        {"default motions, Gray 360", Gray360, 10000},
        {"excess Gray 360/76, window excess 76",
         [](Rig& r) {
             // With excess 76 the 360 positions take the codes 76..435, the middle of the 512 that
             // nine lines can count. The Gray codes of 76 and 435 differ in the top line alone, so
             // the wrap changes a single line just as any other step does.
             r.az.excess = r.el.excess = 76;
             r.window.azExcess = r.window.elExcess = 76;
         },
         10000},
        {"BCD both axes",
         [](Rig& r) {
             r.az.code = r.el.code = Code::Bcd;
             // The four flags are Gray and Bin for the azimuth, then Gray and Bin for the
             // elevation. Here both axes are read as BCD; {false, true, true, false} further down
             // reads only the azimuth so.
             r.window.modes = {false, true, false, true};
         },
         10000},
        {"azimuth turning backwards", [](Rig& r) { r.az.motion = Turning(100, -6.0, 360); }, 3000},
        {"azimuth sweeping the whole turn", [](Rig& r) { r.az.motion = Sweeping(0, 359, 6.0); },
         3000},
        {"azimuth sweeping across 0",
         [](Rig& r) { r.az.motion = Wrapped(Sweeping(-40, 40, 6.0), 360); }, 3000},
        {"azimuth sweeping a few steps over line 7's edge",
         [](Rig& r) { r.az.motion = Sweeping(122, 134, 3.0); }, 3000},
        {"elevation sweeping 100..200", [](Rig& r) { r.el.motion = Sweeping(100, 200, 2.0); },
         3000},
        {"standing still",
         [](Rig& r) {
             // With both axes at rest each line keeps one level for the whole run. That is no
             // evidence of a stuck line and must not be reported as one.
             r.az.motion = Standing(255);
             r.el.motion = Standing(64);
         },
         3000},
        {"stop and go",
         [](Rig& r) {
             // The parts have to join up: 30 s at 6 steps/s end at 180, where the rest begins and
             // from where the faster turn goes on. Other numbers would put a jump into a healthy
             // motion.
             r.az.motion = Then(Turning(0, 6.0, 360), 30.0,
                                Then(Standing(180), 10.0, Turning(180, 12.0, 360)));
         },
         3000},
        {"speeding up from standstill", [](Rig& r) { r.az.motion = Accelerating(0, 0.05, 360); },
         3000},
        {"excess Gray turning 25 steps/s",
         [](Rig& r) {
             r.az.excess = 76;
             r.window.azExcess = 76;
             r.az.motion = Turning(0, 25.0, 360);
         },
         3000},
        {"BCD 8000 and 400",
         [](Rig& r) {
             r.az.code = r.el.code = Code::Bcd;
             r.window.modes = {false, true, false, true};
             // 8000 and 400 are the full BCD ranges of the 15 azimuth and 10 elevation lines. Both
             // motions start shortly before their wrap: 100 steps at 40 steps/s bring the azimuth
             // to it after 2.5 s, about nine cycles.
             r.window.azPulses = 8000;
             r.window.elPulses = 400;
             r.az.motion = Turning(7900, 40.0, 8000);
             r.el.motion = Turning(350, 3.0, 400);
         },
         5000},
        {"0 pulses, fast",
         [](Rig& r) {
             // With the pulses at 0 the encoders run through all the codes of their lines, 2^15 =
             // 32768 and 2^10 = 1024, so those are the turns given to the motions. At 300 steps/s
             // the azimuth moves 81 steps between two cycles.
             r.window.azPulses = r.window.elPulses = 0;
             r.az.motion = Turning(32000, 300.0, 32768);
             r.el.motion = Turning(1000, 20.0, 1024);
         },
         5000},
        {"0 pulses, slow",
         [](Rig& r) {
             // The same full ranges at a crawl: the azimuth needs 68 steps, about 11 s, to reach
             // its wrap. In the 1350 s of the run it covers some 8100 steps, so it passes the wrap
             // once and its upper lines change rarely.
             r.window.azPulses = r.window.elPulses = 0;
             r.az.motion = Turning(32700, 6.0, 32768);
             r.el.motion = Turning(1000, 2.0, 1024);
         },
         5000},
        {"32768 pulses at a degree a second",
         [](Rig& r) {
             r.window.azPulses = 32768;
             // 32768 / 360 is about 91 steps to a degree, which makes nearly 25 steps a cycle.
             r.az.motion = Turning(0, 91.0, 32768);
         },
         5000},
        {"1000 pulses with excess 12",
         [](Rig& r) {
             r.window.azPulses = 1000;
             // 12 is half of 1024 - 1000, so the codes 12..1011 lie in the middle of the range and
             // the wrap again changes one line only.
             r.az.excess = 12;
             r.window.azExcess = 12;
             r.az.motion = Turning(0, 17.0, 1000);
         },
         5000},
        {"100 pulses",
         [](Rig& r) {
             r.window.azPulses = r.window.elPulses = 100;
             r.az.motion = Turning(0, 2.0, 100);
             // The sweep covers all 100 positions but turns back at 99, so this axis never wraps
             // while the azimuth beside it does.
             r.el.motion = Sweeping(0, 99, 1.0);
         },
         5000},
        {"elevation over 1024 steps",
         [](Rig& r) {
             r.window.elPulses = 1024;
             r.el.motion = Sweeping(0, 1023, 20.0);
         },
         5000},
    };
    // Speeds from a crawl to faster than the jump threshold, including those at which the
    // lowest lines alias (4 and 8 steps a cycle).
    for (const double speed :
         {0.3, 1.0, 3.0, 9.0, 14.8, 15.0, 20.0, 29.6, 30.0, 40.0, 59.3, 100.0, -37.0}) {
        // At 0.27 s a cycle, 14.8 steps/s make 4 steps a cycle, 29.6 make 8 and 59.3 make 16; the
        // negative speed turns backwards. The speed is captured by value because the set-up runs
        // long after this loop has ended.
        cases.push_back({"azimuth at another speed",
                         [speed](Rig& r) { r.az.motion = Turning(17, speed, 360); }, 3000});
    }
    for (const double speed : {1.0, 6.0, 15.0, 30.0}) {
        cases.push_back({"BCD azimuth at another speed",
                         [speed](Rig& r) {
                             r.az.code = Code::Bcd;
                             r.window.modes = {false, true, true, false};
                             r.az.motion = Turning(0, speed, 360);
                         },
                         3000});
    }
    for (const double speed : {0.5, 5.0, 8.0}) {
        cases.push_back({"elevation sweeping at another speed",
                         [speed](Rig& r) { r.el.motion = Sweeping(0, 90, speed); }, 3000});
    }
    return cases;
}

TEST(LineCheckValidationTest, HealthyRigsRaiseNoAlarmInAnyMotion) {
    for (const HealthyCase& c : HealthyCases()) {
        // Each jitter gets a newly built rig, so the three runs of a case are independent. The
        // jitter is set after setUp and therefore holds whatever the case did.
        for (const int jitterMs : {0, 8, 25}) {
            Rig rig;
            c.setUp(rig);
            rig.jitterMs = jitterMs;
            const LineCheckReport r = RunRig(rig, c.cycles);
            EXPECT_EQ(Alarms(r), "") << c.name << ", jitter " << jitterMs << ": " << r.summary;
            // The axis verdicts are checked as well as the lines, since an axis can be at fault,
            // for example through a wrong code, without any line being blamed.
            EXPECT_FALSE(r.axes[0].fault) << c.name << ", jitter " << jitterMs << ": " << r.summary;
            EXPECT_FALSE(r.axes[1].fault) << c.name << ", jitter " << jitterMs << ": " << r.summary;
        }
    }
}

TEST(LineCheckValidationTest, AHealthyEncoderOnAStepEdgeReadsLikeAFloatingLine) {
    struct Case {
        const char* name;
        bool elevation;
        int position; // the edge between it and the next step
        int line;     // the line that changes there
    };
    const Case cases[] = {
        {"El 63/64", true, 63, 6},
        {"El 44/45", true, 44, 0},
        {"Az 127/128", false, 127, 7},
        {"Az 359/0 (the wrap, several lines)", false, 359, -1},
    };
    for (const Case& c : cases) {
        Rig rig;
        // Both axes are first put to rest, so that the one not under test stays still while the
        // other flickers on its edge.
        rig.az.motion = Standing(100);
        rig.el.motion = Standing(30);
        (c.elevation ? rig.el : rig.az).motion =
            c.position == 359 ? Wrapped(OnStepEdge(359, 5), 360) : OnStepEdge(c.position, 5);
        const LineCheckReport r = RunRig(rig, 60);
        if (c.line >= 0) {
            // The case gives the line by its number within its axis, while the report lists both
            // axes in one row; IndexOfLine turns the one into the other.
            const auto& l = r.lines[static_cast<std::size_t>(IndexOfLine(c.elevation, c.line))];
            EXPECT_EQ(l.verdict, LineVerdict::Floating) << c.name;
            EXPECT_EQ(l.verdictText, "floating or on a step edge") << c.name;
        }
        // Flickering between neighbouring positions is no jump, and that includes 359 and 0,
        // although their codes lie far apart.
        EXPECT_EQ(r.axes[c.elevation ? 1 : 0].jumps, 0) << c.name;
        for (const LineReport& l : r.lines) {
            EXPECT_TRUE(l.verdict != LineVerdict::StuckActive &&
                        l.verdict != LineVerdict::StuckInactive &&
                        l.verdict != LineVerdict::Swapped && l.verdict != LineVerdict::Erratic)
                << c.name << " " << l.name << ": " << l.verdictText;
        }
    }
}

struct FaultCase {
    const char* name;
    std::function<void(Rig&)> setUp;
    int cycles;
    int line;         // 0..24
    LineVerdict want; // for that line
    int partner = -1; // a swap's other line, named too
};

TEST(LineCheckValidationTest, EachFaultIsNamedAndNoOtherLineBlamed) {
    std::vector<FaultCase> cases;
    // Stuck lines, azimuth turning one way: every used line, both levels, within 300 cycles.
    for (int bit = 0; bit <= 8; ++bit) {
        for (const bool active : {false, true}) {
            cases.push_back(
                {"Az stuck, Gray",
                 [=](Rig& r) { r.faults = {active ? StuckActive(bit) : StuckInactive(bit)}; }, 300,
                 bit, active ? LineVerdict::StuckActive : LineVerdict::StuckInactive});
            cases.push_back({"Az stuck, BCD",
                             [=](Rig& r) {
                                 r.az.code = Code::Bcd;
                                 r.window.modes = {false, true, true, false};
                                 r.faults = {active ? StuckActive(bit) : StuckInactive(bit)};
                             },
                             300, bit,
                             active ? LineVerdict::StuckActive : LineVerdict::StuckInactive});
        }
    }
    // Excess Gray: the top line is left out (see the test below).
    for (int bit = 0; bit <= 7; ++bit) {
        for (const bool active : {false, true}) {
            cases.push_back({"Az stuck, excess Gray",
                             [=](Rig& r) {
                                 // Encoder and window agree on the excess, so the stuck line is
                                 // the sole thing wrong and no setting can be named in its place.
                                 r.az.excess = 76;
                                 r.window.azExcess = 76;
                                 r.faults = {active ? StuckActive(bit) : StuckInactive(bit)};
                             },
                             300, bit,
                             active ? LineVerdict::StuckActive : LineVerdict::StuckInactive});
        }
    }
    // Elevation sweeping 0..90: the lines whose edges the sweep crosses often enough.
    for (int bit = 0; bit <= 4; ++bit) {
        for (const bool active : {false, true}) {
            cases.push_back(
                {"El stuck",
                 [=](Rig& r) {
                     r.faults = {active ? StuckActive(15 + bit) : StuckInactive(15 + bit)};
                 },
                 170, 15 + bit, active ? LineVerdict::StuckActive : LineVerdict::StuckInactive});
        }
    }
    // This line gives itself away by a jump: stuck inactive, it makes 63 read as 0 and the next
    // position, 64, read as 127.
    cases.push_back({"El L55 stuck inactive", [](Rig& r) { r.faults = {StuckInactive(20)}; }, 170,
                     20, LineVerdict::StuckInactive});
    // Swaps the data reveals: every pair of azimuth lines 1..8, and elevation pairs.
    for (int a = 1; a <= 8; ++a) {
        // Starting b above a takes each pair once. Line a is checked through the case's line and b
        // through its partner, so the order does not matter.
        for (int b = a + 1; b <= 8; ++b) {
            if (a == 1 && b == 2) {
                continue; // see below
            }
            cases.push_back({"Az swap", [=](Rig& r) { r.faults = {Swapped(a, b)}; }, 300, a,
                             LineVerdict::Swapped, b});
        }
    }
    // The first pair is written out so that the list's type can be deduced; the bare braces after
    // it then convert to that type.
    for (const auto& [a, b] : {std::pair{2, 5}, {1, 4}, {3, 4}, {0, 5}}) {
        cases.push_back({"El swap", [=](Rig& r) { r.faults = {Swapped(15 + a, 15 + b)}; }, 300,
                         15 + a, LineVerdict::Swapped, 15 + b});
    }
    // The second number is a line within the elevation, so {4, 4} exchanges L4 with L54, index 19.
    // Either line then carries the signal of the other axis, and both must still be named.
    for (const auto& [a, b] : {std::pair{4, 4}, {6, 3}, {8, 2}}) {
        cases.push_back({"swap across the axes", [=](Rig& r) { r.faults = {Swapped(a, 15 + b)}; },
                         300, a, LineVerdict::Swapped, 15 + b});
    }
    // Floating lines while the rig stands still.
    for (int bit = 0; bit <= 8; ++bit) {
        cases.push_back({"Az floating, standing",
                         [=](Rig& r) {
                             // While the azimuth rests, its healthy lines keep their levels, so a
                             // line that changes can only be the floating one.
                             r.az.motion = Standing(200);
                             r.faults = {FloatingLine(bit)};
                         },
                         50, bit, LineVerdict::Floating});
    }
    for (int bit = 0; bit <= 8; ++bit) {
        cases.push_back({"El floating, standing",
                         [=](Rig& r) {
                             r.el.motion = Standing(45);
                             // The azimuth is put to rest too, leaving the floating line as the
                             // only one that changes on the whole rig.
                             r.az.motion = Standing(10);
                             r.faults = {FloatingLine(15 + bit)};
                         },
                         50, 15 + bit, LineVerdict::Floating});
    }

    for (const FaultCase& c : cases) {
        Rig rig;
        c.setUp(rig);
        const LineCheckReport r = RunRig(rig, c.cycles);
        const LineReport& l = r.lines[static_cast<std::size_t>(c.line)];
        EXPECT_EQ(l.verdict, c.want)
            << c.name << " " << l.name << ": " << l.verdictText << " / " << r.summary;
        if (c.partner >= 0) {
            EXPECT_EQ(r.lines[static_cast<std::size_t>(c.partner)].verdict, LineVerdict::Swapped)
                << c.name << " " << l.name << " / " << r.summary;
        }
        // Both lines of a swap are excepted here because their verdicts were checked above; any
        // third line with a fault verdict fails the case.
        EXPECT_EQ(Alarms(r, c.line, c.partner), "")
            << c.name << " " << l.name << " / " << r.summary;
    }
}

TEST(LineCheckValidationTest, WrongCodeGivesTheAxisVerdictAndHoldsItsLinesBack) {
    struct Case {
        const char* name;
        bool elevation;
        bool encoderBcd;
        const char* verdict;
    };
    const Case cases[] = {
        {"BCD azimuth read as Gray", false, true, "looks like BCD: tick Bin"},
        {"Gray azimuth read as BCD", false, false, "looks like Gray: tick Gray"},
        {"BCD elevation read as Gray", true, true, "looks like BCD: tick Bin"},
        {"Gray elevation read as BCD", true, false, "looks like Gray: tick Gray"},
    };
    for (const Case& c : cases) {
        Rig rig;
        // Only this axis gets a mismatch. The other keeps the rig's defaults and shows that a
        // wrong code on one axis does not spill over to its neighbour.
        Encoder& e = c.elevation ? rig.el : rig.az;
        e.code = c.encoderBcd ? Code::Bcd : Code::Gray;
        // The flags are set to the opposite of the encoder's code: a BCD encoder gets Gray on and
        // Bin off, a Gray encoder the reverse. Both flags are written each time, so that exactly
        // one of them is on.
        CodeModes& m = rig.window.modes;
        (c.elevation ? m.ElGray : m.AzGray) = !c.encoderBcd ? false : true;
        (c.elevation ? m.ElBin : m.AzBin) = !c.encoderBcd;
        const LineCheckReport r = RunRig(rig, 300);
        const AxisReport& wrong = r.axes[c.elevation ? 1 : 0];
        const AxisReport& other = r.axes[c.elevation ? 0 : 1];
        EXPECT_EQ(wrong.verdict, c.verdict) << c.name;
        EXPECT_FALSE(other.fault) << c.name << ": " << other.verdict;
        for (const LineReport& l : r.lines) {
            // On the misread axis no line can be judged, so its lines must be held back or unused;
            // on the other axis they are judged as usual and must show no fault.
            if (l.line.elevation == c.elevation) {
                EXPECT_TRUE(l.verdict == LineVerdict::HeldBack || l.verdict == LineVerdict::Unused)
                    << c.name << " " << l.name << ": " << l.verdictText;
            } else {
                EXPECT_FALSE(IsFault(l.verdict)) << c.name << " " << l.name;
            }
        }
    }
}

TEST(LineCheckValidationTest, NoLineActiveSaysWhatElseItCouldBe) {
    Rig rig;
    rig.faults = {Unplugged()};
    const LineCheckReport r = RunRig(rig, 40);
    EXPECT_EQ(r.summary, "No line active: multiplexer unplugged, encoders unpowered, or both axes "
                         "at code 0.");
    EXPECT_EQ(r.axes[0].verdict, "no line active");
    EXPECT_EQ(Alarms(r), "");

    // Position 0 in Gray has no active line, so two healthy encoders resting there give the same
    // record as an unplugged multiplexer. The check cannot tell them apart, and both must get the
    // same sentence, which lists the possibilities.
    Rig atZero;
    atZero.az.motion = Standing(0);
    atZero.el.motion = Standing(0);
    EXPECT_EQ(RunRig(atZero, 40).summary, r.summary);
}

TEST(LineCheckValidationTest, AnActiveUnusedLineShowsAsPositionsBeyondThePulses) {
    Rig rig;
    rig.faults = {StuckActive(10)};
    const LineCheckReport r = RunRig(rig, 50);
    EXPECT_EQ(r.lines[10].verdict, LineVerdict::Unused);
    EXPECT_EQ(r.lines[10].verdictText, "unused in this range");
    EXPECT_TRUE(r.axes[0].fault);
    EXPECT_EQ(r.axes[0].verdict, "unused line L10 active");
    EXPECT_NE(r.summary.find("Az positions beyond the pulses: unused line L10 active."),
              std::string::npos)
        << r.summary;
}

// What the data cannot tell is said so, and never blamed on a line.
TEST(LineCheckValidationTest, WhatTheDataCannotTellIsSaidSo) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> setUp;
        int cycles;
        int line;
        LineVerdict want;
    };
    // In each of the first four cases a healthy motion would leave much the same record, so the
    // verdict is an admission and not a fault. The last is the counterpart: it looks ambiguous but
    // can be decided.
    const Case cases[] = {
        // A sweep 0..90 never reaches the edges of L57 and L58 (though 360 pulses use them).
        {"healthy El L57 in the sweep", Gray360, 400, 22, LineVerdict::NotYetExercised},
        // L56 stuck inactive folds 64..90 back onto 63..37: exactly a sweep that turns at 63.
        {"El L56 stuck inactive in the sweep", [](Rig& r) { r.faults = {StuckInactive(21)}; }, 400,
         21, LineVerdict::NotYetExercised},
        // In excess Gray a stuck top line folds the turn onto a sweep 0..179..0.
        {"excess Gray, Az L8 stuck",
         [](Rig& r) {
             // Losing the top line turns a code c from 256 up into 511 - c. Position 180 has code
             // 256, which becomes 255 and reads as 179; position 359 has code 435, which becomes
             // 76 and reads as 0. The record thus runs smoothly up and down again, with no jump to
             // betray the line.
             r.az.excess = 76;
             r.window.azExcess = 76;
             r.faults = {StuckInactive(8)};
         },
         400, 8, LineVerdict::NotYetExercised},
        // At 15 steps a cycle the lowest line's level is sampled about as often as it changes.
        {"stuck Az L0 at 15 steps a cycle",
         [](Rig& r) {
             // 55.6 steps/s times 0.27 s make 15 steps a cycle. The level of L0 repeats every 4
             // steps, so 15 steps look to it like one step backwards.
             r.az.motion = Turning(0, 55.6, 360);
             r.faults = {StuckInactive(0)};
         },
         400, 0, LineVerdict::CannotTell},
        // L0 and L2 exchanged jump just like L2 alone gone erratic; but L2 freed chooses its
        // level in every cycle, while the pair reads exchanged with no choice left: the data
        // tells the pair.
        {"Az L0 and L2 swapped", [](Rig& r) { r.faults = {Swapped(0, 2)}; }, 300, 2,
         LineVerdict::Swapped},
    };
    for (const Case& c : cases) {
        Rig rig;
        c.setUp(rig);
        const LineCheckReport r = RunRig(rig, c.cycles);
        // Only the line in question is checked here; the verdicts of the others are left open.
        EXPECT_EQ(r.lines[static_cast<std::size_t>(c.line)].verdict, c.want)
            << c.name << ": " << r.lines[static_cast<std::size_t>(c.line)].verdictText << " / "
            << r.summary;
    }
}

} // namespace

// "Cannot tell yet: turn slower" waits for SpeedAdviceCycles: a line the motion stepped over in
// the first cycles may simply not have come round yet. Just short of them it is not yet
// exercised; from them on the advice stands.
TEST(LineCheckValidationTest, NoSpeedAdviceBeforeTheCyclesToTellIt) {
    // The last count without the advice and the first with it are both run, so a threshold moved
    // or compared off by one shows up. Taking them from LineRules keeps the test valid when the
    // constant changes.
    for (const int cycles : {LineRules::SpeedAdviceCycles - 1, LineRules::SpeedAdviceCycles}) {
        Rig rig;
        rig.az.motion = Turning(0, 55.6, 360); // 15 steps a cycle
        rig.faults = {StuckInactive(0)};
        const LineCheckReport r = RunRig(rig, cycles);
        const bool advice = cycles >= LineRules::SpeedAdviceCycles;
        EXPECT_EQ(r.lines[0].verdict,
                  advice ? LineVerdict::CannotTell : LineVerdict::NotYetExercised)
            << cycles << " cycles: " << r.lines[0].verdictText;
        // The comparison works both ways: the words must be missing before the threshold and
        // present from it on, in step with the line's verdict.
        EXPECT_EQ(r.summary.find("turn slower") != std::string::npos, advice)
            << cycles << " cycles: " << r.summary;
    }
}
