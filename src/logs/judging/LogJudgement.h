#pragma once

#include "LineCheck.h"
#include "LineCheckFindings.h"
#include "LogCycles.h"
#include "LogReader.h"
#include "TraceOverview.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What judging a log found: the line check's findings for its rows, and what the log was.
struct LogJudgement {
    std::vector<std::string> paths; // as given: files or folders
    LineCheckFindings findings;
    std::vector<LogFileInfo> files; // in the order read, with their headers
    std::vector<LogNote> notes;     // what the reader passed over
    // The reading stopped here: the findings are those of the rows before it.
    std::optional<LogError> error;
    std::size_t rows = 0;
    // The span of the rows on the reading's time line (ms since the first recording's start).
    std::int64_t firstMs = 0, lastMs = 0;
    // Whether every file names the pulses and excess its rows were decoded with. When one does
    // not, its rows are read with the window's settings at start, and the findings say nothing
    // about the settings (no OutOfRange or UnusedActive symptom).
    bool settingsKnown = true;
    int gaps = 0;        // gaps in the log, each one judged as the end of a stretch
    int wiggleTests = 0; // wiggle tests started in the log
    // The settings the last row was decoded with, per axis (azimuth, elevation).
    std::array<AxisSetup, 2> settings{};
    // The check as the log left it: its record holds the log's last hour, for the trace.
    std::shared_ptr<const LineCheck> check;
    // Both axes' positions over the whole log.
    std::array<TraceOverview, 2> trace{TraceOverview(false, LineCheck::DefaultJumpDivisor),
                                       TraceOverview(true, LineCheck::DefaultJumpDivisor)};

    // The start of the first recording read, as ms since the Unix epoch (0: no file read).
    std::int64_t StartUtcMs() const;
};

// Judges the logs in `paths` (files, or folders of hour files, as ReadLogs reads them) with a
// line check of its own, a row at a time, on the caller's thread. What it keeps does not grow
// with the logs: the check keeps its last hour, the trace a bounded number of points.
// `cancel`, when given and set (from any thread), makes the rest of the rows pass untaken, so
// that the reading ends soon; what it returns then is of no use.
LogJudgement JudgeLogs(const std::vector<std::string>& paths,
                       int jumpDivisor = LineCheck::DefaultJumpDivisor,
                       const std::atomic<bool>* cancel = nullptr);

// Takes a log's rows into a line check as cycles: the sink the judging reads into, for callers
// that read the rows themselves.
class LogJudging : public LogRowSink {
public:
    explicit LogJudging(int jumpDivisor = LineCheck::DefaultJumpDivisor,
                        const std::atomic<bool>* cancel = nullptr);
    ~LogJudging() override;

    void Row(const LogRow& row) override;
    // The judgement of the rows taken, with what the reading said.
    LogJudgement Finish(std::vector<std::string> paths, LogReadResult result);

private:
    std::shared_ptr<LineCheck> check_;
    const std::atomic<bool>* cancel_;
    LogCycles cycles_;
    LogJudgement judgement_;
    std::optional<std::uint64_t> lastCycle_;
};
