#pragma once

#include "LptKomponente.h"
#include "LptReset.h"
#include "ScanCycle.h"
#include "VirtualClock.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Collects what a scan cycle hands to the window.
class CollectingSink : public ScanSink {
public:
    void GroupTaken(const TakenLines& lines) override {
        ++groups;
        for (std::size_t i = 0; i < lines.indicators.size(); ++i) {
            taken.push_back(lines.indicators[i]);
            indicators[lines.indicators[i]] = lines.active[i] ? "0" : "1";
        }
    }
    void CycleDone(const ShownCycle& shown) override { cycles.push_back(shown); }

    int groups = 0; // hand-overs of a group's lines
    std::vector<int> taken;
    std::map<int, std::string> indicators;
    std::vector<ShownCycle> cycles;
};

// A port component on some port, and a scan cycle run in virtual time on the test's thread:
// each wait of the cycle moves the virtual clock on by the wait's length and then runs one idle
// poll, which is what the UI thread does during a real wait. The port component stamps its
// reads with that clock, so a simulated rig on it moves as it would during the real wait, and
// the cycle's time stamp comes from it. Without a clock given, the harness keeps its own.
class ScanHarness {
    VirtualClock ownClock_;
    VirtualClock* clock_;

public:
    explicit ScanHarness(IoPort& port, VirtualClock* clock = nullptr)
        : clock_(clock ? clock : &ownClock_), lpt(
                                                  nullptr, port, [](unsigned) {}, clock_->Clock()),
          context{lpt,
                  values,
                  modes,
                  grayDecTab,
                  [this](unsigned ms) { Wait(ms); },
                  sink,
                  clock_->Clock(),
                  [this](unsigned ms) { Step(ms); }} {
        BuildGrayTables(grayCodes, grayDecTab);
        values.AzPuls = 360;
        values.ElPuls = 360;
        SetModes(modes, true, false, true, false);
    }
    virtual ~ScanHarness() = default;

    void RunCycle() { ScanCycle(context); }

    VirtualClock& Clock() { return *clock_; }

    // One pass of the UI thread's idle poll.
    void Poll() {
        bool done = true;
        lpt.DoIdle(nullptr, done);
    }

    TLptComp lpt;
    TEncValues values;
    AtomicCodeModes modes;
    CollectingSink sink;
    ScanContext context;
    std::vector<unsigned> waits; // the settle times, in order
    unsigned steps = 0;          // steps of the waits for a fresh read
    // 0: one poll at the end of each wait; else one every this many ms within it, as the UI
    // thread polls about once a millisecond.
    unsigned pollEveryMs = 0;

    GrayTable grayCodes{};
    GrayTable grayDecTab{};

protected:
    // Whether the poll runs at the end of a wait or step; the clock has moved on by then.
    virtual bool PollRuns() { return true; }

private:
    void Wait(unsigned ms) {
        waits.push_back(ms);
        Pass(ms);
    }
    void Step(unsigned ms) {
        ++steps;
        Pass(ms);
    }
    void Pass(unsigned ms) {
        const unsigned each = pollEveryMs == 0 ? ms : pollEveryMs;
        for (unsigned passed = 0; passed < ms; passed += each) {
            clock_->AdvanceMs(std::min(each, ms - passed));
            if (PollRuns()) {
                Poll();
            }
        }
    }
};
