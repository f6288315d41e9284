// A log judged by the line check's engine: its rows taken in as the cycles they were, gaps as
// breaks in the evidence, logs without settings judged without findings about settings, and a
// recording of the simulated rig giving the findings the live check gave.

#include "LineCheckWording.h"
#include "LogJudgement.h"
#include "LogJudgementText.h"
#include "LogOutcome.h"
#include "LogSamples.h"
#include "ReportSubject.h"
#include "RigRecording.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr std::int64_t CycleMs = 270;

std::uint16_t GrayOf(int p) {
    return static_cast<std::uint16_t>(p ^ (p >> 1));
}

int FromGray(int g) {
    int p = 0;
    for (; g != 0; g >>= 1) {
        p ^= g;
    }
    return p;
}

// A row whose lines carry these Gray words, decoded with 360 pulses and no excess.
LogRow WordsRow(std::int64_t ms, std::uint16_t azWord, std::uint16_t elWord, LogMarks marks = {}) {
    LogRow r = logsample::Row(ms, FromGray(azWord), FromGray(elWord), marks);
    r.Groups.AzLB() = azWord & LogGroups()[0].weights;
    r.Groups.AzMB() = azWord & LogGroups()[1].weights;
    r.Groups.AzHB() = azWord & LogGroups()[2].weights;
    r.Groups.ElLB() = elWord & LogGroups()[3].weights;
    r.Groups.ElHB() = elWord & LogGroups()[4].weights;
    r.AzGray = azWord;
    r.ElGray = elWord;
    return r;
}

// The azimuth turning one step a cycle, the elevation sweeping 0..359 and back, for `cycles`
// cycles; `azLines` changes the azimuth's words on the lines (a wiring fault).
std::vector<LogRow> Turning(
    int cycles, const std::function<std::uint16_t(std::uint16_t)>& azLines = [](std::uint16_t w) {
        return w;
    }) {
    std::vector<LogRow> rows;
    for (int i = 0; i < cycles; ++i) {
        const int az = i % 360;
        const int el = i % 720 < 360 ? i % 720 : 719 - i % 720;
        rows.push_back(WordsRow(i * CycleMs, azLines(GrayOf(az)), GrayOf(el)));
    }
    return rows;
}

LogJudgement JudgeText(const std::string& text, const std::string& name = "test.csv") {
    LogJudging judging;
    LogReadResult result = ReadLogText(text, name, judging);
    return judging.Finish({name}, std::move(result));
}

std::string OldLogText(const std::vector<LogRow>& rows) {
    std::string s = "seconds,AzLB,AzMB,AzHB,ElLB,ElHB,AzCode,ElCode,AzGray,ElGray,AzBin,ElBin,"
                    "AzAngle,ElAngle\n";
    for (const LogRow& r : rows) {
        s += std::to_string(r.ms / 1000) + "." + std::to_string(r.ms % 1000 + 1000).substr(1);
        for (int g = 0; g < 5; ++g) {
            s += "," + std::to_string(r.Groups.words[static_cast<std::size_t>(g)]);
        }
        s += ",Gray,Gray," + std::to_string(r.AzGray) + "," + std::to_string(r.ElGray) + "," +
             std::to_string(r.AzBin) + "," + std::to_string(r.ElBin) + "," + r.AzAngle.data() +
             "," + r.ElAngle.data() + "\n";
    }
    return s;
}

struct Case {
    const char* name;
    std::function<std::string()> log;
    int azJumps;
    bool azFault;
    LogOutcome outcome;
    int gaps = 0;
};

TEST(LogJudgingTest, ATableOfLogsIsJudgedAsTheLiveCheckWouldJudgeTheirCycles) {
    const auto text = [](std::vector<LogRow> rows) {
        return logsample::Text(logsample::Header(), rows);
    };
    // Two turns, then the azimuth put 180 steps on across a gap: a jump only without the gap.
    const auto jumpAcross = [](LogMarks marks, std::int64_t pause) {
        std::vector<LogRow> rows = Turning(1440);
        std::vector<LogRow> after = Turning(1440);
        for (LogRow& r : after) {
            r = WordsRow(r.ms + rows.back().ms + pause, GrayOf((FromGray(r.AzGray) + 180) % 360),
                         static_cast<std::uint16_t>(r.ElGray));
        }
        after.front().marks = marks;
        rows.insert(rows.end(), after.begin(), after.end());
        return rows;
    };
    const Case cases[] = {
        {"two healthy turns", [&] { return text(Turning(1440)); }, 0, false, LogOutcome::NoFault},
        {"half a turn: the top lines not exercised", [&] { return text(Turning(150)); }, 0, false,
         LogOutcome::NotExercised},
        {"L7 stuck active",
         [&] { return text(Turning(1440, [](std::uint16_t w) { return w | 0x80; })); }, -1, true,
         LogOutcome::Fault},
        {"a jump across a gap mark is none",
         [&] { return text(jumpAcross(LogMarks{.gap = true}, CycleMs)); }, 0, false,
         LogOutcome::NoFault, 1},
        {"a jump across a pause of a minute is none", [&] { return text(jumpAcross({}, 60'000)); },
         0, false, LogOutcome::NoFault, 1},
        {"the same jump without a gap counts", [&] { return text(jumpAcross({}, CycleMs)); }, 1,
         true, LogOutcome::Fault},
        {"a 14-column log of Save log", [&] { return OldLogText(Turning(1440)); }, 0, false,
         LogOutcome::NoFault},
        {"a log cut off by an error in its 100th row",
         [&] {
             std::string s = text(Turning(1440));
             std::size_t at = 0;
             for (int i = 0; i < 6 + 99; ++i) { // the header's 6 lines, 99 rows
                 at = s.find('\n', at) + 1;
             }
             return s.insert(at, "oops\n");
         },
         0, false, LogOutcome::Unreadable},
    };
    for (const Case& c : cases) {
        const LogJudgement j = JudgeText(c.log());
        const LineCheckReport r = WordFindings(j.findings);
        if (c.azJumps >= 0) {
            EXPECT_EQ(j.findings.axes[0].jumps, c.azJumps) << c.name << ": " << r.summary;
        }
        EXPECT_EQ(j.findings.axes[0].Fault(), c.azFault) << c.name << ": " << r.summary;
        EXPECT_FALSE(j.findings.axes[1].Fault()) << c.name << ": " << r.axes[1].verdict;
        EXPECT_EQ(OutcomeOf(j), c.outcome) << c.name << ": " << r.summary;
        EXPECT_EQ(j.gaps, c.gaps) << c.name;
    }
}

TEST(LogJudgingTest, AStuckLineIsNamedInTheWindowsWords) {
    const LogJudgement j = JudgeText(logsample::Text(
        logsample::Header(), Turning(1440, [](std::uint16_t w) { return w | 0x80; })));
    const LineCheckReport r = WordFindings(j.findings);
    EXPECT_EQ(j.findings.lines[7].verdict, LineVerdict::StuckActive);
    EXPECT_EQ(r.summary.rfind("Az line L7 (Az-MB, pin 12) stuck active", 0), 0u) << r.summary;
    EXPECT_EQ(LineLineText(r.lines[7]), "Az L7 (Az-MB, pin 12): stuck active");
    EXPECT_EQ(j.rows, 1440u);
    EXPECT_EQ(LogSpanText(j), "2026-12-15 03:00:00 to 03:06:28 UTC (0:06:28)");
    EXPECT_EQ(LogExtentText(j), "1440 cycles in 1 file");
}

TEST(LogJudgingTest, ALogWithoutSettingsSaysNothingAboutTheSettings) {
    // An encoder of 512 steps read as if it had 360: positions beyond the pulses, and L8 active
    // above them. With the settings named, that is a finding; without, it is not.
    std::vector<LogRow> rows;
    for (int i = 0; i < 1200; ++i) {
        rows.push_back(
            WordsRow(i * CycleMs, GrayOf(i % 512), GrayOf(i / 90 % 2 == 0 ? i % 90 : 90 - i % 90)));
    }
    const LogJudgement named = JudgeText(logsample::Text(logsample::Header(), rows));
    ASSERT_TRUE(named.findings.axes[0].Fault()) << WordFindings(named.findings).summary;
    EXPECT_TRUE(named.settingsKnown);
    EXPECT_TRUE(LogCaveats(named).empty());

    const LogJudgement old = JudgeText(OldLogText(rows));
    EXPECT_FALSE(old.settingsKnown);
    for (const AxisFindings& a : old.findings.axes) {
        for (const AxisSymptom& s : a.symptoms) {
            EXPECT_NE(s.kind, AxisSymptom::Kind::OutOfRange);
            EXPECT_NE(s.kind, AxisSymptom::Kind::UnusedActive);
        }
    }
    ASSERT_EQ(LogCaveats(old).size(), 1u);
    EXPECT_NE(LogCaveats(old)[0].find("360 pulses and no excess"), std::string::npos);
    // Nor does it say when it was recorded: no span from the epoch is made up.
    EXPECT_EQ(LogSpanText(old), "time not recorded (0:05:23 of cycles)");
    const ReportSubject report = LogReportSubject(old, "talvenix-line-check 1.1.0", 0);
    for (const auto& [what, text] : report.checked) {
        EXPECT_EQ(text.find("1970"), std::string::npos) << what;
        if (what == "Port" || what == "Recorded by") {
            EXPECT_EQ(text, "not recorded") << what;
        }
    }
}

TEST(LogJudgingTest, ATraceOfAWeekStaysBoundedAndKeepsItsJumps) {
    TraceOverview trace(false, LineCheck::DefaultJumpDivisor);
    LogCycles cycles;
    const int week = 7 * 24 * 3600 * 1000 / CycleMs;
    for (int i = 0; i < week; ++i) {
        // One jump of half a turn, in the middle of the week.
        const int az = (i % 360 + (i >= week / 2 ? 180 : 0)) % 360;
        const ShownCycle c = cycles.Next(WordsRow(i * CycleMs, GrayOf(az), 0));
        trace.Add(c, static_cast<double>(i) * CycleMs / 1000, false);
    }
    EXPECT_LE(trace.Points().size(), TraceOverview::MaximumPoints);
    EXPECT_GE(trace.Points().size(), TraceOverview::MaximumPoints / 2);
    ASSERT_TRUE(trace.FirstJump());
    EXPECT_DOUBLE_EQ(*trace.FirstJump(), static_cast<double>(week / 2) * CycleMs / 1000);
    int jumps = 0;
    for (const OverviewPoint& p : trace.Points()) {
        jumps += p.jump ? 1 : 0;
    }
    EXPECT_EQ(jumps, 1);
    EXPECT_NEAR(trace.Points().back().seconds, static_cast<double>(week - 1) * CycleMs / 1000, 600);
}

// A recording of the simulated rig with L7 stuck active, written by the recording as the
// program writes it, read back and judged: the findings are the live check's.
TEST(LogJudgingTest, ARecordingOfTheRigIsJudgedAsTheLiveCheckJudgedIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LineCheck live;
    ASSERT_NO_FATAL_FAILURE(RecordRig(
        dir.path().toStdString(), 1500,
        [](SimulatedRig& rig) { rig.SetLineFault(7, LineFault{LineFaultKind::StuckActive}); },
        [&](const ShownCycle& shown) { live.Add(shown); }));

    const LogJudgement j = JudgeLogs({dir.path().toStdString()});
    ASSERT_FALSE(j.error) << LogErrorText(*j.error);
    EXPECT_GT(j.files.size(), 4u);
    EXPECT_EQ(j.rows, 1500u);
    const LineCheckFindings want = live.Findings();
    ASSERT_EQ(j.findings.lines[7].verdict, LineVerdict::StuckActive);
    EXPECT_EQ(j.findings.axes, want.axes);
    EXPECT_EQ(j.findings.cycles, want.cycles);
    for (std::size_t i = 0; i < want.lines.size(); ++i) {
        LineFinding got = j.findings.lines[i];
        // The log keeps times to the millisecond.
        ASSERT_EQ(got.secondsSinceChange.has_value(), want.lines[i].secondsSinceChange.has_value());
        if (got.secondsSinceChange) {
            EXPECT_NEAR(*got.secondsSinceChange, *want.lines[i].secondsSinceChange, 0.002);
            got.secondsSinceChange = want.lines[i].secondsSinceChange;
        }
        EXPECT_EQ(got, want.lines[i]) << "line " << i;
    }
    EXPECT_EQ(WordFindings(j.findings).summary, WordFindings(want).summary);
    EXPECT_EQ(OutcomeOf(j), LogOutcome::Fault);
}

} // namespace
