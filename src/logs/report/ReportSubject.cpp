/*
 * Gathers what a report needs into one self-contained ReportSubject, from either a judged log or
 * the live check. The log's version mostly copies what the judgement already holds. The live
 * version has to derive more: it turns steady-clock times into UTC, takes the settings from the
 * last recorded cycle and builds both traces by replaying the record.
 */
#include "ReportSubject.h"

#include "LineCheck.h"
#include "LogJudgementText.h"
#include "MomentClock.h"

#include <QDateTime>

namespace {

// "2026-12-15 04:00:13 to 05:00:13 UTC (1:00:00)", the end with its date on another day.
std::string SpanText(qint64 firstUtcMs, qint64 lastUtcMs) {
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(firstUtcMs, Qt::UTC);
    const QDateTime last = QDateTime::fromMSecsSinceEpoch(lastUtcMs, Qt::UTC);
    // Whole seconds, with the remainder cut off. 3725 s gives 3725 / 3600 = 1, 62 % 60 = 2 and
    // 3725 % 60 = 5, so "1:02:05". Hours are not wrapped into days: 90000 s reads "25:00:00".
    const qint64 s = (lastUtcMs - firstUtcMs) / 1000;
    const QString duration = QStringLiteral("%1:%2:%3")
                                 .arg(s / 3600)
                                 .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(s % 60, 2, 10, QLatin1Char('0'));
    // Both dates are UTC dates, so a span over UTC midnight shows the second date even if the
    // local day is the same.
    const QString lastFormat = first.date() == last.date() ? QStringLiteral("HH:mm:ss")
                                                           : QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return (first.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + " to " +
            last.toString(lastFormat) + " UTC (" + duration + ")")
        .toStdString();
}

} // namespace

// Leaves `wiggle` unset, since a log gives only the number of tests started; the report then
// prints the summary sentence without a result.
ReportSubject LogReportSubject(const LogJudgement& judgement, QString program,
                               qint64 writtenUtcMs) {
    ReportSubject s;
    s.program = std::move(program);
    s.writtenUtcMs = writtenUtcMs;
    s.checked = {{"Log judged", LogNamesText(judgement)},
                 {"Time span", LogSpanText(judgement)},
                 {"Cycles", LogExtentText(judgement)}};
    // Port and program come from the first file's header alone, also when several files were
    // judged. With no files the two rows are left out.
    if (!judgement.files.empty()) {
        const LogHeader& header = judgement.files.front().header;
        // A log of the 14 columns names neither.
        const auto said = [](const std::string& text) {
            return text.empty() ? std::string("not recorded") : text;
        };
        s.checked.emplace_back("Port", said(header.port));
        s.checked.emplace_back("Recorded by", said(header.program));
    }
    s.caveats = LogCaveats(judgement);
    s.findings = judgement.findings;
    s.moment = LogMoments(judgement.StartUtcMs());
    s.settingsKnown = judgement.settingsKnown;
    s.settings = judgement.settings;
    s.wiggleSummary =
        judgement.wiggleTests == 0
            ? "No wiggle test ran in this log."
            : "Wiggle tests started in this log: " + std::to_string(judgement.wiggleTests) +
                  ". Their results are not judged from a log.";
    s.trace = judgement.trace;
    return s;
}

// `now` and `writtenUtcMs` must be the same moment on two clocks, as every UTC time here is worked
// out from that pair. The findings count from the check's start or reset, while the time span and
// trace cover only what the record still holds.
ReportSubject LiveReportSubject(const LineCheck& check, const std::string& port, QString program,
                                qint64 writtenUtcMs, std::chrono::steady_clock::time_point now) {
    ReportSubject s;
    s.program = std::move(program);
    s.writtenUtcMs = writtenUtcMs;
    s.findings = check.Findings();
    s.moment = LiveMoments(
        now, std::chrono::system_clock::time_point(std::chrono::milliseconds(writtenUtcMs)));
    const CycleRecord& record = check.Record();
    // Steps back from the time of writing by the age of `t`: a cycle taken 5 s before `now` gets
    // writtenUtcMs - 5000.
    const auto utcOf = [&](std::chrono::steady_clock::time_point t) {
        return writtenUtcMs -
               std::chrono::duration_cast<std::chrono::milliseconds>(now - t).count();
    };
    s.checked = {{"Checked", "the live check"}, {"Port", port}};
    // record[0] and Back() need at least one cycle; without one the report has no time span row.
    if (!record.Empty()) {
        // The record's span, which the trace shows: the last hour at most.
        s.checked.emplace_back(
            "Time span", SpanText(utcOf(record[0].CycleTime), utcOf(record.Back().CycleTime)));
        const RecordedCycle& last = record.Back();
        // Azimuth first, then elevation, the order the report's tables read them in.
        s.settings = {AxisSetupOf(false, last.Modes(), last.Settings),
                      AxisSetupOf(true, last.Modes(), last.Settings)};
    }
    s.checked.emplace_back("Cycles", std::to_string(s.findings.cycles) +
                                         " checked since the check started or was reset");
    const WiggleFindings wiggle = check.Wiggle().Findings();
    // `started` is what tells a finished test from none at all: the state is Off after a test too,
    // and then the wording is "ran" instead of "running".
    if (wiggle.started) {
        s.wiggle = WordWiggle(wiggle);
        s.wiggleSummary = "Wiggle test " +
                          std::string(wiggle.state == WiggleState::Off ? "ran" : "running") +
                          " for " + s.wiggle->elapsed + ": " + std::to_string(s.wiggle->events) +
                          (s.wiggle->events == 1 ? " event." : " events.");
    } else {
        s.wiggleSummary = "No wiggle test ran.";
    }
    // The record's trace, a cycle at a time as a log's is made; cycles missing between two
    // recorded ones (stale, or not taken) are a gap.
    s.trace = {TraceOverview(false, check.JumpDivisor()), TraceOverview(true, check.JumpDivisor())};
    for (std::size_t i = 0; i < record.Size(); ++i) {
        // The trace needs the positions only.
        const CycleEntry e = record.ShownWithoutTexts(i);
        // Cycle numbers 7 and then 9 are a gap, as 9 is not 7 + 1. The first entry has no
        // predecessor, so `i > 0` must be tested before record[i - 1] is read.
        const bool gap = i > 0 && e.Cycle != record[i - 1].Cycle + 1;
        // Counted from the record's oldest cycle, so the trace starts at 0 s.
        const double seconds =
            std::chrono::duration<double>(e.CycleTime - record[0].CycleTime).count();
        for (TraceOverview& t : s.trace) {
            t.Add(e, seconds, gap);
        }
    }
    return s;
}
