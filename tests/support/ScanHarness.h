#pragma once

#include "LptKomponente.h"
#include "LptReset.h"
#include "ScanCycle.h"
#include "VirtualClock.h"

#include <map>
#include <string>
#include <vector>

// Collects what a scan cycle hands to the window.
class CollectingSink : public ScanSink {
public:
    void LineTaken(int indicator, bool active) override {
        taken.push_back(indicator);
        indicators[indicator] = active ? "0" : "1";
    }
    void CycleDone(const TShownValues& shown) override { cycles.push_back(shown); }

    std::vector<int> taken;
    std::map<int, std::string> indicators;
    std::vector<TShownValues> cycles;
};

// A port component on some port, and a scan cycle run in virtual time on the test's thread:
// each wait of the cycle is one idle poll, which is what the UI thread does during a real wait.
// Given a virtual clock, each wait first moves it on by the wait's length, so a simulated rig
// on that clock moves as it would during the real wait; the cycle's time stamp comes from it.
class ScanHarness {
public:
    explicit ScanHarness(IoPort& port, VirtualClock* clock = nullptr)
        : lpt(nullptr, port, [](unsigned) {}),
          context{lpt, values, modes, grayDecTab, [this](unsigned ms) { Wait(ms); }, sink}, clock_(clock) {
        if (clock_) {
            context.clock = clock_->Clock();
        }
        BuildGrayTables(grayCodes, grayDecTab);
        values.AzPuls = 360;
        values.ElPuls = 360;
        SetModes(modes, true, false, true, false);
    }

    void RunCycle() { ScanCycle(context); }

    TLptComp lpt;
    TEncValues values;
    TModeFlags modes;
    CollectingSink sink;
    ScanContext context;
    std::vector<unsigned> waits;

    TGrayTable grayCodes{};
    TGrayTable grayDecTab{};

private:
    VirtualClock* clock_;

    void Wait(unsigned ms) {
        waits.push_back(ms);
        if (clock_) {
            clock_->AdvanceMs(ms);
        }
        bool done = true;
        lpt.DoIdle(nullptr, done);
    }
};
