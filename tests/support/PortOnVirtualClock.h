#pragma once

#include "LptKomponente.h"
#include "LptReset.h"
#include "RecordingPort.h"
#include "VirtualClock.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>

// A port component on a recording port, made as in a fresh process, whose clock is virtual: each
// pass of the idle poll takes its 1 ms on that clock, and nothing else moves it.
class PortOnVirtualClock : public ::testing::Test {
protected:
    // Runs before the component below is made.
    struct FreshUnit {
        FreshUnit() { ResetLptUnit(); }
    } freshUnit;
    RecordingPort port;
    VirtualClock clock;
    TLptComp comp{nullptr, port, [this](unsigned ms) { clock.AdvanceMs(ms); }, clock.Clock()};

    // n passes of the idle poll.
    void Passes(int n) {
        for (int i = 0; i < n; ++i) {
            bool done = true;
            comp.DoIdle(nullptr, done);
        }
    }
    // The component's clock now, in its microseconds.
    std::uint32_t MicrosNow() const {
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(clock.Now().time_since_epoch())
                .count());
    }
};
