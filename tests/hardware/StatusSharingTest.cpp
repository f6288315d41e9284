// The port component's shared state with the UI thread's poll on one thread and the scan
// worker's side on another. Under ThreadSanitizer this is where a race in the published status
// read or the failure record would show.

#include "LptKomponente.h"
#include "LptReset.h"
#include "RecordingPort.h"
#include "VirtualClock.h"

#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Each read gives another byte, so every read is a change: the flags byte of a published read
// must then be the byte of that very read, and its start no earlier than the one before.
TEST(StatusSharingTest, AReaderNeverPairsOneReadsFlagsWithAnothersCountOrTime) {
    ResetLptUnit();
    RecordingPort port;
    std::uint32_t reads = 0; // under the port's lock
    port.SetScript([&](std::uint8_t) -> std::uint8_t { return ++reads % 2 ? 0x87 : 0x7F; });
    TLptComp comp(nullptr, port, [](unsigned) {});

    std::atomic<bool> stop{false};
    std::atomic<long> torn{0}, seen{0};
    std::thread worker([&] {
        StatusRead last = comp.LatestRead();
        while (!stop) {
            const StatusRead read = comp.LatestRead();
            if (read.sequence == 0) {
                continue;
            }
            const std::uint8_t expected = read.sequence % 2 ? 0x87 : 0x7F;
            const bool backwards =
                last.sequence != 0 && read.sequence > last.sequence &&
                static_cast<std::int32_t>(read.startMicros - last.startMicros) < 0;
            if (read.flagsByte != expected || read.sequence < last.sequence || backwards) {
                ++torn;
            }
            last = read;
            ++seen;
        }
    });
    std::uint32_t passes = 0;
    while (passes < 20000 || seen < 10000) {
        bool done = true;
        comp.DoIdle(nullptr, done);
        ++passes;
    }
    stop = true;
    worker.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(comp.LatestRead().sequence, passes);
}

// Writes fail on the worker's thread while the UI thread polls and hands the failures on: every
// failure is counted once, and the hand-ons never see the count go back.
TEST(StatusSharingTest, FailuresOnTheWorkersThreadReachTheIdlePollsHandOn) {
    ResetLptUnit();
    RecordingPort port;
    port.SetStatus(0x87);
    port.FailWrites(EIO);
    VirtualClock clock;
    TLptComp comp(
        nullptr, port, [&](unsigned ms) { clock.AdvanceMs(ms); }, clock.Clock());
    std::uint64_t lastTotal = 0;
    int backwards = 0;
    comp.SetOnPortFailure([&](const PortFailures& f) {
        backwards += f.total < lastTotal;
        lastTotal = f.total;
    });
    std::atomic<bool> written{false};
    std::thread worker([&] {
        for (int i = 0; i < 2000; ++i) {
            comp.SetWriteReg2(static_cast<std::uint8_t>(i % 8));
            comp.SetWriteReg0(0);
        }
        written = true;
    });
    while (!written) {
        bool done = true;
        comp.DoIdle(nullptr, done);
    }
    worker.join();
    clock.Advance(TLptComp::FailureCountInterval);
    bool done = true;
    comp.DoIdle(nullptr, done);
    EXPECT_EQ(comp.FailureTotal(), 4000u);
    EXPECT_EQ(lastTotal, 4000u);
    EXPECT_EQ(backwards, 0);
}

} // namespace
