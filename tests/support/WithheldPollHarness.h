#pragma once

#include "ScanHarness.h"

#include <chrono>
#include <utility>
#include <vector>

// The scan harness with the UI thread's poll under the test's control: as there, each wait and
// each step of a wait for a fresh read moves the clock on and then runs one poll, except while
// the poll is withheld, as when the UI thread is busy.
class WithheldPollHarness : public ScanHarness {
public:
    using TimePoint = VirtualClock::TimePoint;

    using ScanHarness::ScanHarness;

    // No poll runs at a moment t with from <= t < until.
    void WithholdPoll(TimePoint from, TimePoint until) { withheld_.emplace_back(from, until); }

protected:
    bool PollRuns() override {
        const TimePoint now = Clock().Now();
        for (const auto& [from, until] : withheld_) {
            if (from <= now && now < until) {
                return false;
            }
        }
        return true;
    }

private:
    std::vector<std::pair<TimePoint, TimePoint>> withheld_;
};
