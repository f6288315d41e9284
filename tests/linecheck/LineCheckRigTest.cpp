// The line check on the simulated rig, through the real scan cycle, port component and
// decoding, in virtual time: each fault the rig can be given is named, and healthy rigs in
// their default motion raise no alarm.

#include "LineCheckRigScene.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>

namespace {

using Scene = LineCheckRigScene;

// Turns an indicator number into a position in the report's lines: azimuth keeps its own number,
// elevation numbers start at 50 and land from 15 on. So 7 stays 7, 52 becomes 17 and 55 becomes
// 20.
int Index(int indicator) {
    return indicator < 50 ? indicator : 15 + indicator - 50;
}

// Every line but the named ones reads as a healthy line does: fine, unused in this range, or
// (for lines whose edges the motion never crossed) not yet exercised.
std::string OthersNotFine(const LineCheckReport& r, std::vector<int> named) {
    // The result is the list of offending lines with their verdict texts, empty when there are
    // none, so that comparing it with "" prints the culprits when a test fails.
    std::string others;
    for (int i = 0; i < EncoderLineCount; ++i) {
        // The entries of named are positions as Index gives them, not indicator numbers: for El
        // L52 it must hold 17, or the line would be reported as an offender.
        if (std::find(named.begin(), named.end(), i) != named.end()) {
            continue;
        }
        const LineReport& l = r.lines[static_cast<std::size_t>(i)];
        if (l.verdict != LineVerdict::Fine && l.verdict != LineVerdict::Unused &&
            l.verdict != LineVerdict::NotYetExercised) {
            others += l.name + ": " + l.verdictText + "; ";
        }
    }
    return others;
}

// One rig set-up with what the check must say about it. An empty between means nothing is done
// between the cycles. The numbers in lines are indicator numbers and go through Index before the
// report is read.
struct Row {
    const char* setUp;     // the rig
    const char* procedure; // what is done with it
    std::function<void(Scene&)> arrange;
    int cycles;
    std::function<void(Scene&, int)> between;
    // The verdicts expected: lines (indicator numbers) and what each must read.
    std::vector<std::pair<int, LineVerdict>> lines;
    // Each row has to give this text, because the test hands it straight to a string search, which
    // needs a real string.
    const char* summaryStart = nullptr; // or the start of the verdict line
    // Both flags are compared in each row, so leaving one at false demands that the axis reports
    // no fault.
    bool azimuthFault = false, elevationFault = false;
};

// The motion is stopped before the positions are set, so that the rig stands at the values given
// here and does not move on from them.
void StopAt(Scene& s, int az, int el) {
    s.rig.StopMotion();
    s.rig.SetAzimuth(az);
    s.rig.SetElevation(el);
}

// The rows are built once and shared. Their lambdas capture nothing and work on the scene passed
// in, so no rig state lives in the table.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"Az L2 stuck active",
         "azimuth turning one way at the default speed, 300 cycles",
         [](Scene& s) { s.rig.SetLineFault(2, {LineFaultKind::StuckActive}); },
         300,
         {},
         {{2, LineVerdict::StuckActive}},
         "Az line L2 (Az-LB, pin 12) stuck active: it never "
         "changed while L1 changed ",
         true},
        {"Az L7 stuck inactive",
         "azimuth turning one way at the default speed, 300 cycles",
         [](Scene& s) { s.rig.SetLineFault(7, {LineFaultKind::StuckInactive}); },
         300,
         {},
         {{7, LineVerdict::StuckInactive}},
         "Az line L7 (Az-MB, pin 12) stuck inactive: it "
         "never changed while L6 changed ",
         true},
        {"El L52 stuck active",
         "elevation sweeping up from 0 at the default speed, 170 cycles",
         [](Scene& s) { s.rig.SetLineFault(52, {LineFaultKind::StuckActive}); },
         170,
         {},
         {{52, LineVerdict::StuckActive}},
         "El line L52 (El-LB, pin 12) stuck active",
         false,
         true},
        {"El L53 stuck inactive",
         "elevation sweeping up from 0 at the default speed, 170 cycles",
         [](Scene& s) { s.rig.SetLineFault(53, {LineFaultKind::StuckInactive}); },
         170,
         {},
         {{53, LineVerdict::StuckInactive}},
         "El line L53 (El-LB, pin 10) stuck inactive",
         false,
         true},
        {"multiplexer unplugged",
         "default motion, 40 cycles",
         [](Scene& s) {
             // An unplugged multiplexer is expected in the verdict line alone: the row names no
             // line and leaves both axis flags false, so a report that blamed single lines or an
             // axis would fail it.
             MultiplexerFaults m;
             m.unplugged = true;
             s.rig.SetMultiplexerFaults(m);
         },
         40,
         {},
         {},
         "No line active: multiplexer unplugged, encoders unpowered, or both axes "
         "at code 0."},
        {"Az L3 and L6 swapped (groups Az-LB and Az-MB)",
         "default motion, 300 cycles",
         [](Scene& s) {
             // The fault is set on one line with the other as its partner, yet both lines must
             // read as swapped.
             s.rig.SetLineFault(3, {LineFaultKind::Swapped, 6});
         },
         300,
         {},
         {{3, LineVerdict::Swapped}, {6, LineVerdict::Swapped}},
         "Az lines L3 (Az-LB, pin 10) and L6 (Az-MB, pin 13) swapped",
         true},
        {"El L52 and L55 swapped (groups El-LB and El-HB)",
         "default motion, 300 cycles",
         [](Scene& s) {
             // The partner is an indicator number too, 55 and not its position 20.
             s.rig.SetLineFault(52, {LineFaultKind::Swapped, 55});
         },
         300,
         {},
         {{52, LineVerdict::Swapped}, {55, LineVerdict::Swapped}},
         "El lines L52 (El-LB, pin 12) and L55 (El-HB, pin 15) swapped",
         false,
         true},
        {"Az L4 and El L54 swapped (across the axes)",
         "default motion, 300 cycles",
         [](Scene& s) {
             // With one end of the swap on each axis, both axis flags are expected, unlike in the
             // two swaps above.
             s.rig.SetLineFault(4, {LineFaultKind::Swapped, 54});
         },
         300,
         {},
         {{4, LineVerdict::Swapped}, {54, LineVerdict::Swapped}},
         "Az line L4 (Az-LB, pin 11) and El line L54 (El-LB, pin 11) swapped",
         true,
         true},
        {"Az L7 floating",
         "rig standing at 200 / 45, 50 cycles",
         [](Scene& s) {
             StopAt(s, 200, 45);
             s.rig.SeedFloating(7);
             s.rig.SetLineFault(7, {LineFaultKind::Floating});
         },
         50,
         {},
         {{7, LineVerdict::Floating}},
         "Az line L7 (Az-MB, pin 12) floating or on a "
         "step edge",
         true},
        {"El L55 floating",
         "rig standing at 200 / 45, 50 cycles",
         [](Scene& s) {
             StopAt(s, 200, 45);
             // The 11 is a seed, not a line; the line is named in the next call.
             s.rig.SeedFloating(11);
             s.rig.SetLineFault(55, {LineFaultKind::Floating});
         },
         50,
         {},
         {{55, LineVerdict::Floating}},
         "El line L55 (El-HB, pin 15) floating or on a "
         "step edge",
         false,
         true},
        {"healthy elevation resting on the edge 63/64",
         "rig standing, elevation read at 63 or 64 at random, 50 cycles",
         [](Scene& s) { StopAt(s, 200, 63); },
         50,
         [](Scene& s, int i) {
             // Static, so that the sequence goes on from call to call; a generator made anew each
             // time would give the same position every cycle. The fixed seed makes the run
             // repeatable.
             static std::mt19937 random(3);
             // Starts at 63, then adds the lowest random bit, giving 63 or 64. In Gray code these
             // are 0100000 and 1100000, which differ in bit 6 alone, hence the one line L56
             // expected below.
             s.rig.SetElevation(i == 0 ? 63 : 63 + static_cast<int>(random() & 1u));
         },
         {{56, LineVerdict::Floating}},
         "El line L56 (El-HB, pin 13) floating or on a step edge",
         false,
         true},
        {"BCD azimuth encoder read as Gray",
         "default motion, 300 cycles",
         [](Scene& s) { s.SetCodes(EncoderCode::Bcd, EncoderCode::Gray, true, true); },
         300,
         {},
         {},
         "Az looks like BCD: tick Bin.",
         true},
        {"Gray elevation encoder read as BCD",
         "default motion, 300 cycles",
         [](Scene& s) { s.SetCodes(EncoderCode::Gray, EncoderCode::Gray, true, false); },
         300,
         {},
         {},
         "El looks like Gray: tick Gray.",
         false,
         true},
    };
    return rows;
}

TEST(LineCheckRigTest, EachInjectedFaultIsNamedAndEveryOtherLineReadsFine) {
    for (const Row& row : Rows()) {
        const std::string name = std::string(row.setUp) + ", " + row.procedure;
        // A fresh scene for each row keeps the faults, motion and findings of one row out of the
        // next.
        Scene s;
        row.arrange(s);
        // An empty between is passed on as an empty function, not wrapped in a lambda, since
        // calling the wrapped one would throw. The lambda holds row and s by reference, which is
        // fine as both outlive the run.
        const LineCheckReport r = s.Run(row.cycles, row.between ? [&](int i) { row.between(s, i); }
                                                                : std::function<void(int)>{});
        std::vector<int> named;
        for (const auto& [indicator, verdict] : row.lines) {
            const LineReport& l = r.lines[static_cast<std::size_t>(Index(indicator))];
            EXPECT_EQ(l.verdict, verdict) << name << ": " << l.name << " " << l.verdictText;
            named.push_back(Index(indicator));
        }
        // Searching backwards from position 0 can match only at the very start, so this asks for a
        // prefix and leaves the rest of the verdict line free.
        EXPECT_EQ(r.summary.rfind(row.summaryStart, 0), 0u) << name << ": " << r.summary;
        EXPECT_EQ(r.axes[0].fault, row.azimuthFault) << name << ": " << r.axes[0].verdict;
        EXPECT_EQ(r.axes[1].fault, row.elevationFault) << name << ": " << r.axes[1].verdict;
        // The axis verdict carries no "Az" or "El" in front, so the words are looked for at its
        // start, unlike in the summary.
        const bool wrongCode = r.axes[0].verdict.rfind("looks like", 0) == 0 ||
                               r.axes[1].verdict.rfind("looks like", 0) == 0;
        if (!wrongCode) {
            EXPECT_EQ(OthersNotFine(r, named), "") << name;
        } else {
            // Only the wrong-code axis is held back; the other reads as healthy.
            const bool elevation = r.axes[1].fault;
            // One flag is enough to pick the axis, as each wrong-code row has a fault on one axis
            // only: false means azimuth is the one held back, true elevation.
            for (const LineReport& l : r.lines) {
                if (l.line.elevation == elevation) {
                    EXPECT_TRUE(l.verdict == LineVerdict::HeldBack ||
                                l.verdict == LineVerdict::Unused)
                        << name << ": " << l.name << " " << l.verdictText;
                } else {
                    // Looser than OthersNotFine: any verdict that is not a fault will do here.
                    EXPECT_FALSE(IsFault(l.verdict)) << name << ": " << l.name;
                }
            }
        }
    }
}

TEST(LineCheckRigTest, HealthyRigsInTheirDefaultMotionRaiseNoAlarmIn10000Cycles) {
    for (const HealthyEncoder& h : HealthyEncoders()) {
        Scene s;
        h.arrange(s);
        const LineCheckReport r = s.Run(10000);
        EXPECT_EQ(r.cycles, 10000) << h.name;
        // With no line named, none is left out of the check.
        EXPECT_EQ(OthersNotFine(r, {}), "") << h.name;
        for (const AxisReport& a : r.axes) {
            EXPECT_EQ(a.jumps, 0) << h.name;
            EXPECT_FALSE(a.fault) << h.name << ": " << a.verdict;
        }
        // Silence proves little on an axis that hardly moved, so the run must also have covered
        // the whole range, 0 to 359 in azimuth and 0 to 90 in elevation.
        EXPECT_EQ(r.axes[0].lowest, 0) << h.name;
        EXPECT_EQ(r.axes[0].highest, 359) << h.name;
        EXPECT_EQ(r.axes[1].lowest, 0) << h.name;
        EXPECT_EQ(r.axes[1].highest, 90) << h.name;
        // Every used azimuth line has been exercised by the turns and reads fine.
        for (int bit = 0; bit <= 8; ++bit) {
            // Stricter than the check above, which also lets unused and not yet exercised lines
            // pass. Nine lines, 0 to 8, are what a binary or Gray count up to 359 needs, as 359
            // lies between 256 and 511.
            EXPECT_EQ(r.lines[static_cast<std::size_t>(bit)].verdict, LineVerdict::Fine)
                << h.name << " L" << bit;
        }
        EXPECT_EQ(r.summary.rfind("No fault found.", 0), 0u) << h.name << ": " << r.summary;
    }
}

} // namespace
