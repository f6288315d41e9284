/*
 * Sums up a judgement as one outcome, where an unreadable log outranks a fault and a fault
 * outranks lines left unexercised.
 */
#include "LogOutcome.h"

#include <algorithm>

std::vector<int> LinesNotExercised(const LineCheckFindings& findings) {
    std::vector<int> lines;
    for (std::size_t i = 0; i < findings.lines.size(); ++i) {
        const LineVerdict v = findings.lines[i].verdict;
        if (v == LineVerdict::NotYetExercised || v == LineVerdict::CannotTell ||
            v == LineVerdict::NotJudged) {
            lines.push_back(static_cast<int>(i));
        }
    }
    return lines;
}

LogOutcome OutcomeOf(const LogJudgement& judgement) {
    // Tested first because the findings may already cover rows read before the error: a log read
    // only in part comes out as Unreadable, even if those rows show a fault.
    if (judgement.error) {
        return LogOutcome::Unreadable;
    }
    const LineCheckFindings& f = judgement.findings;
    const bool lineFault = std::any_of(f.lines.begin(), f.lines.end(),
                                       [](const LineFinding& l) { return IsFault(l.verdict); });
    const bool axisFault =
        std::any_of(f.axes.begin(), f.axes.end(), [](const AxisFindings& a) { return a.Fault(); });
    if (lineFault || axisFault) {
        return LogOutcome::Fault;
    }
    return LinesNotExercised(f).empty() ? LogOutcome::NoFault : LogOutcome::NotExercised;
}
