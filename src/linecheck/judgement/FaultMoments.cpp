/*
 * Flattens the kept fault stretches of the lines into one time-ordered list of beginnings and
 * ends.
 */
#include "FaultMoments.h"

#include <algorithm>

std::vector<FaultMoment> FaultMoments(const LineCheckFindings& findings) {
    std::vector<FaultMoment> moments;
    for (const LineFinding& l : findings.lines) {
        for (const FaultStretch& s : l.stretches.Recent()) {
            if (s.from) {
                moments.push_back({*s.from, true, l.line});
            }
            if (s.until) {
                moments.push_back({*s.until, false, l.line});
            }
        }
    }
    // Stable, so moments at the same instant keep the order of the lines and of their stretches.
    std::stable_sort(moments.begin(), moments.end(),
                     [](const FaultMoment& a, const FaultMoment& b) { return a.at < b.at; });
    return moments;
}
