#pragma once

#include "Form1.h"
#include "VirtualClock.h"

// Timing for a window whose scan waits are cut short in real time. The clock the port component
// and the scan worker share moves on by each wait's full length as the wait begins, so that a
// group still sees its 50 ms pass before it takes a read as fresh, and the first poll after the
// wait gives it one, as in the program. The idle poll and the steps of a wait for a fresh read
// keep their real 1 ms.
class ShortenedScanTime {
public:
    ScanTiming Timing(MilliSleep realWait) {
        ScanTiming timing;
        timing.scan = [this, realWait = std::move(realWait)](unsigned ms) {
            clock.AdvanceMs(ms);
            realWait(ms);
        };
        timing.clock = clock.Clock();
        return timing;
    }

    VirtualClock clock;
};
