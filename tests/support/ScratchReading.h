#pragma once

// The reference the line check's kept-up findings are compared with: a check that never saw
// anything else reads the cycles since the last reset under the threshold that holds now.

#include "LineCheck.h"

#include <vector>

inline LineCheckFindings FromScratch(const std::vector<ShownCycle>& cycles, int divisor) {
    LineCheck check;
    check.SetJumpDivisor(divisor);
    for (const ShownCycle& c : cycles) {
        check.Add(c);
    }
    return check.Findings();
}
