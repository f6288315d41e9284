/*
 * Feeds log rows, one at a time, into a line check and a position trace per axis, and gathers the
 * outcome in one judgement. Each row becomes a numbered cycle first, and a jump in those numbers
 * is what counts as a gap. Finish moves the judgement and the check out of the object, so it is
 * called once, after the last row.
 */
#include "LogJudgement.h"

#include <algorithm>

std::int64_t LogJudgement::StartUtcMs() const {
    return files.empty() ? 0 : files.front().header.startUtcMs;
}

LogJudging::LogJudging(int jumpDivisor, const std::atomic<bool>* cancel)
    : check_(std::make_shared<LineCheck>()), cancel_(cancel) {
    if (jumpDivisor != LineCheck::DefaultJumpDivisor) {
        check_->SetJumpDivisor(jumpDivisor);
    }
    judgement_.trace = {TraceOverview(false, jumpDivisor), TraceOverview(true, jumpDivisor)};
}

LogJudging::~LogJudging() = default;

void LogJudging::Row(const LogRow& row) {
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
        return;
    }
    const ShownCycle cycle = cycles_.Next(row);
    // LogCycles leaves out a number before a row that follows a gap: 7 then 9 is a gap, 7 then 8
    // is not. The first row has nothing before it and counts as none.
    const bool gap = lastCycle_ && cycle.Cycle != *lastCycle_ + 1;
    lastCycle_ = cycle.Cycle;
    if (judgement_.rows == 0) {
        judgement_.firstMs = row.ms;
    }
    judgement_.lastMs = row.ms;
    ++judgement_.rows;
    judgement_.gaps += gap ? 1 : 0;
    judgement_.wiggleTests += row.marks.wiggleStart ? 1 : 0;
    judgement_.settings = {row.az, row.el};
    // Trace time runs from the first row taken: firstMs 2000 and ms 3500 give 1.5.
    const double seconds = static_cast<double>(row.ms - judgement_.firstMs) / 1000.0;
    for (TraceOverview& t : judgement_.trace) {
        t.Add(cycle, seconds, gap);
    }
    check_->Add(cycle);
}

LogJudgement LogJudging::Finish(std::vector<std::string> paths, LogReadResult result) {
    LogJudgement j = std::move(judgement_);
    j.paths = std::move(paths);
    // The findings must be taken before the next line, which leaves check_ null.
    j.findings = check_->Findings();
    j.check = std::move(check_);
    j.settingsKnown = result.SettingsKnown();
    if (!j.settingsKnown) {
        // The positions were read with assumed pulses and excess: positions beyond them, and
        // lines active above them, say nothing about the encoder's setting.
        for (AxisFindings& a : j.findings.axes) {
            std::erase_if(a.symptoms, [](const AxisSymptom& s) {
                return s.kind == AxisSymptom::Kind::OutOfRange ||
                       s.kind == AxisSymptom::Kind::UnusedActive;
            });
        }
    }
    j.files = std::move(result.files);
    j.notes = std::move(result.notes);
    j.error = std::move(result.error);
    return j;
}

LogJudgement JudgeLogs(const std::vector<std::string>& paths, int jumpDivisor,
                       const std::atomic<bool>* cancel) {
    LogJudging judging(jumpDivisor, cancel);
    LogReadResult result = ReadLogs(paths, judging);
    return judging.Finish(paths, std::move(result));
}
