#pragma once

#include "CycleValues.h"
#include "LogRow.h"

class WiggleTest;

// Where a shown cycle goes once the line check has taken it in (ScanSession::HandOut says in
// which order). The program's outlets are its recorder and its servers' hosts; a test's may note
// what each is given. Every call comes on the UI thread and must return at once: the next cycle's
// display waits for it.
class CycleOutlets {
public:
    virtual ~CycleOutlets() = default;

    // The recorder: the cycle with the wiggle test's start or stop the line check marked on it.
    virtual void Record(const ShownCycle& cycle, const LogMarks& marks) = 0;
    // The remote feed: the cycle and the wiggle test as it stands with this cycle taken in.
    virtual void Feed(const ShownCycle& cycle, const WiggleTest& wiggle) = 0;
    // The position server's host.
    virtual void Locate(const ShownCycle& cycle) = 0;
};
