#pragma once

#include "LineCheckFindings.h"
#include "LineCheckWording.h"
#include "LogJudgement.h"
#include "LogRow.h"
#include "TraceOverview.h"

#include <QString>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class LineCheck;

// What a report is written for: a judged log or the live check, taken whole as a copy, so that
// it can be built on the UI thread and written on another.
struct ReportSubject {
    QString program;         // "talvenix-line-check 1.1.0"
    qint64 writtenUtcMs = 0; // when the report is written
    // What was checked, as the first table's rows: ("Log judged", "night.csv"), ("Port", ...).
    std::vector<std::pair<std::string, std::string>> checked;
    std::vector<std::string> caveats; // what the findings rest on, when it is less than usual
    LineCheckFindings findings;
    MomentText moment; // the words for the findings' moments: their local time of day
    bool settingsKnown = true;
    std::array<AxisSetup, 2> settings{}; // azimuth, elevation
    // The wiggle test: a sentence on what ran, and for the live check its result when one ran.
    std::string wiggleSummary;
    std::optional<WiggleReport> wiggle;
    // Both positions, for the report's picture.
    std::array<TraceOverview, 2> trace{TraceOverview(false, LineCheck::DefaultJumpDivisor),
                                       TraceOverview(true, LineCheck::DefaultJumpDivisor)};
};

// The report of a judged log.
ReportSubject LogReportSubject(const LogJudgement& judgement, QString program, qint64 writtenUtcMs);

// The report of the live check as it stands: its findings, the settings of its last cycle, its
// wiggle test, and the trace of its record (the last hour). `port` is what the program reads:
// "/dev/parport0" or "simulated rig". `now` is the steady clock's time at `writtenUtcMs`.
ReportSubject LiveReportSubject(const LineCheck& check, const std::string& port, QString program,
                                qint64 writtenUtcMs, std::chrono::steady_clock::time_point now);
