// The program's two threads on the simulated rig, as plain threads: one polls the status
// register the way the UI thread's idle time does, the other runs scan cycles, while the
// settings change under them. Under ThreadSanitizer this is where a race in the shared pin
// flags, settings or rig state would show.

#include "ScanHarness.h"
#include "SimulatedRig.h"
#include "VirtualClock.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

namespace {

// The status poll on a thread of its own, as the UI thread's idle time runs it, for as long as
// it lives. Each wait of the scan moves the harness's clock on by its length and lasts until
// the poll has run twice more: the flags are then current, and from a read that began after
// the wait's time had passed.
class PollThread {
public:
    explicit PollThread(ScanHarness& scan) : thread_([this, &scan] { Poll(scan); }) {
        scan.context.sleep = [this, &scan](unsigned ms) {
            scan.Clock().AdvanceMs(ms);
            AwaitPolls(2);
        };
        scan.context.freshReadStep = [this, &scan](unsigned ms) {
            scan.Clock().AdvanceMs(ms);
            AwaitPolls(1);
        };
    }
    ~PollThread() {
        stop_ = true;
        thread_.join();
    }

private:
    void AwaitPolls(long count) {
        const long target = polls_ + count;
        while (polls_ < target) {
            std::this_thread::yield();
        }
    }
    void Poll(ScanHarness& scan) {
        while (!stop_) {
            scan.Poll();
            ++polls_;
            std::this_thread::yield();
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<long> polls_{0};
    std::thread thread_;
};

TEST(ThreadSharingTest, PollAndScanOnTwoThreadsDecodeTheRigExactly) {
    ResetLptUnit();
    SimulatedRig rig;
    rig.SetStepsPerTurn(RigAxis::Azimuth, 32768);
    rig.SetAzimuth(1234);
    rig.SetElevation(77);
    ScanHarness scan(rig);

    PollThread ui(scan);
    std::atomic<bool> stop{false};
    std::jthread settings([&] {
        for (int i = 0; i < 2000 && !stop; ++i) {
            scan.values.ElExcess = static_cast<std::uint16_t>(i % 2 ? 0 : 7);
            scan.values.AzPuls = static_cast<std::uint16_t>(i % 2 ? 360 : 720);
            std::this_thread::yield();
        }
    });

    for (int cycle = 0; cycle < 50; ++cycle) {
        scan.RunCycle();
        const ShownCycle& shown = scan.sink.cycles.back();
        ASSERT_EQ(shown.AzBin, 1234) << cycle;
        ASSERT_EQ(shown.ElBin, 77) << cycle;
        ASSERT_TRUE(shown.AzDegStr == "1234." || shown.AzDegStr == "617.0") << shown.AzDegStr;
    }
    stop = true;
    settings.join();
}

// Faults on the elevation lines, and a latch that breaks and mends, change while one thread
// polls and another scans the rig: every cycle still decodes the azimuth exactly (the rig
// stands still, so a broken latch shows the same), and once the faults are cleared the
// elevation is exact again.
TEST(ThreadSharingTest, FaultsChangeWhileTheRigIsScanned) {
    ResetLptUnit();
    SimulatedRig rig;
    rig.SetStepsPerTurn(RigAxis::Azimuth, 32768);
    rig.SetAzimuth(21845);
    rig.SetElevation(300);
    ScanHarness scan(rig);

    PollThread ui(scan);
    std::atomic<bool> faultsStop{false};
    std::thread faults([&] {
        for (int i = 0; !faultsStop; ++i) {
            switch (i % 5) {
            case 0:
                rig.SetLineFault(50, {LineFaultKind::Swapped, 59});
                break;
            case 1:
                rig.SetLineFault(55, {LineFaultKind::Floating, -1});
                break;
            case 2:
                rig.SetMultiplexerFaults({false, -1, 0, true});
                break;
            case 3:
                rig.SetLineFault(52, {LineFaultKind::StuckActive, -1});
                break;
            default:
                rig.ClearFaults();
                break;
            }
            std::this_thread::yield();
        }
    });

    for (int cycle = 0; cycle < 40; ++cycle) {
        scan.RunCycle();
        if (scan.sink.cycles.back().AzBin != 21845) {
            ADD_FAILURE() << "cycle " << cycle << ": " << scan.sink.cycles.back().AzBin;
            break;
        }
    }
    faultsStop = true;
    faults.join();
    rig.ClearFaults();
    scan.RunCycle();
    EXPECT_EQ(scan.sink.cycles.back().AzBin, 21845);
    EXPECT_EQ(scan.sink.cycles.back().ElBin, 300);
}

// The poll on a thread of its own that stalls at given moments of the harness's virtual time,
// as a busy UI thread does: a stalled pass reads nothing. Each wait of the scan moves the clock
// on and lasts until two more passes have run, each step of a wait for a fresh read one.
class StallingPollThread {
public:
    using TimePoint = VirtualClock::TimePoint;

    StallingPollThread(ScanHarness& scan, std::vector<TimePoint> stallStarts,
                       std::chrono::milliseconds stall)
        : starts_(std::move(stallStarts)), stall_(stall), thread_([this, &scan] { Poll(scan); }) {
        scan.context.sleep = [this, &scan](unsigned ms) {
            scan.Clock().AdvanceMs(ms);
            AwaitPasses(2);
        };
        scan.context.freshReadStep = [this, &scan](unsigned ms) {
            scan.Clock().AdvanceMs(ms);
            AwaitPasses(1);
        };
    }
    ~StallingPollThread() {
        stop_ = true;
        thread_.join();
    }

private:
    bool Stalled(TimePoint now) const {
        return std::any_of(starts_.begin(), starts_.end(),
                           [&](TimePoint s) { return s <= now && now < s + stall_; });
    }
    void AwaitPasses(long count) {
        const long target = passes_ + count;
        while (passes_ < target) {
            std::this_thread::yield();
        }
    }
    void Poll(ScanHarness& scan) {
        while (!stop_) {
            if (!Stalled(scan.Clock().Now())) {
                scan.Poll();
            }
            ++passes_;
            std::this_thread::yield();
        }
    }

    const std::vector<TimePoint> starts_;
    const std::chrono::milliseconds stall_;
    std::atomic<bool> stop_{false};
    std::atomic<long> passes_{0};
    std::thread thread_;
};

// 250 ms stalls of the poll at 20 random moments (seeded, so a failure can be replayed) while
// the scan reads a rig that stands still: every cycle decodes it exactly, no cycle is given up,
// and the stalls made cycles wait for fresh reads.
TEST(ThreadSharingTest, PollStallsNeverGiveAWrongCycle) {
    ResetLptUnit();
    VirtualClock clock;
    SimulatedRig rig(clock.Clock());
    rig.SetStepsPerTurn(RigAxis::Azimuth, 32768);
    rig.SetAzimuth(1234);
    rig.SetElevation(77);
    ScanHarness scan(rig, &clock);
    const auto start = clock.Now();
    std::mt19937 random(20270115);
    std::vector<VirtualClock::TimePoint> stalls;
    for (int i = 0; i < 20; ++i) {
        stalls.push_back(start + std::chrono::milliseconds(
                                     std::uniform_int_distribution<int>(0, 19999)(random)));
    }
    StallingPollThread ui(scan, stalls, std::chrono::milliseconds(250));

    while (clock.Now() < start + std::chrono::seconds(21)) {
        scan.RunCycle();
    }
    const auto& cycles = scan.sink.cycles;
    ASSERT_EQ(cycles.size(), scan.values.Cycle); // none given up
    int late = 0;
    for (const ShownCycle& shown : cycles) {
        ASSERT_EQ(shown.AzBin, 1234) << "cycle " << shown.Cycle;
        ASSERT_EQ(shown.ElBin, 77) << "cycle " << shown.Cycle;
        late += shown.FreshWaitMs > 0;
    }
    EXPECT_GT(late, 0);
}

// A swapped pair and a sweep are each published as one piece: a reader never sees one line of
// a pair exchanged without the other, nor a position outside both sweeps. Azimuth 300 puts
// Az-LB 11010 out (status 0xAF); with L1 and L2 exchanged it reads 11100 (0x9F). Half a swap
// would read 11000 or 11110.
TEST(ThreadSharingTest, ReadersNeverSeeHalfASetting) {
    VirtualClock clock;
    SimulatedRig rig(clock.Clock());
    rig.SetAzimuth(300);
    rig.SetStepsPerTurn(RigAxis::Elevation, 1024);
    ASSERT_EQ(rig.OutWord(SimulatedRig::Base + 2, 0x0202), 0);

    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::atomic<long> torn{0};
    std::thread reader([&] {
        while (!stop) {
            const std::uint8_t status = rig.StatusByte();
            const int el = rig.Elevation();
            const bool inASweep = (el >= 0 && el <= 3) || (el >= 500 && el <= 503);
            if ((status != 0xAF && status != 0x9F) || !inASweep) {
                ++torn;
            }
            ++reads;
        }
    });
    std::thread time([&] {
        while (!stop) {
            clock.Advance(std::chrono::milliseconds(7));
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 2000 || reads < 2000; ++i) {
        if (i % 2 == 0) {
            rig.SetLineFault(1, {LineFaultKind::Swapped, 2});
            rig.SetMotion(RigAxis::Elevation, {MotionKind::Sweeping, 50.0, 0, 3});
        } else {
            rig.SetLineFault(2, {});
            rig.SetMotion(RigAxis::Elevation, {MotionKind::Sweeping, 50.0, 503, 500});
        }
    }
    stop = true;
    reader.join();
    time.join();
    EXPECT_EQ(torn, 0);
}

// The latch is part of the rig's state: a control write from one thread (here group selects,
// which leave the latch alone) never undoes a latch another thread took meanwhile. Each latch
// takes the position set just before it; the axis then moves on, so a latch lost to an
// overlapping write shows as the previous position or as no latch at all.
TEST(ThreadSharingTest, ControlWritesFromTwoThreadsNeverLoseALatch) {
    SimulatedRig rig;
    rig.SetStepsPerTurn(RigAxis::Azimuth, 32768);
    constexpr std::uint16_t ControlAddress = SimulatedRig::Base + 2;

    std::atomic<bool> stop{false};
    std::thread selects([&] {
        for (std::uint8_t select = 2; !stop; select = select == 2 ? 7 : 2) {
            rig.OutWord(ControlAddress, select);
        }
    });
    int lost = 0;
    for (int position = 1; position <= 20000; ++position) {
        rig.SetAzimuth(position);
        rig.OutWord(ControlAddress, 3); // latch
        rig.SetAzimuth(position + 1);
        lost += rig.LatchedAzimuth() != position;
        rig.OutWord(ControlAddress, 5); // release
    }
    stop = true;
    selects.join();
    EXPECT_EQ(lost, 0);
}

} // namespace
