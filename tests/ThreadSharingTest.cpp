// The program's two threads on the simulated rig, as plain threads: one polls the status
// register the way the UI thread's idle time does, the other runs scan cycles, while the
// settings change under them. Under ThreadSanitizer this is where a race in the shared pin
// flags, settings or rig state would show.

#include "ScanHarness.h"
#include "SimulatedRig.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(ThreadSharingTest, PollAndScanOnTwoThreadsDecodeTheRigExactly) {
    ResetLptUnit();
    SimulatedRig rig;
    rig.SetAzimuth(1234);
    rig.SetElevation(77);
    ScanHarness scan(rig);

    std::atomic<bool> stop{false};
    std::atomic<long> polls{0};
    std::thread ui([&] {
        while (!stop) {
            bool done = true;
            scan.lpt.DoIdle(nullptr, done);
            ++polls;
            std::this_thread::yield();
        }
    });
    // Each wait of the scan lasts until the poll has run twice more: the flags are then current.
    scan.context.sleep = [&](unsigned) {
        const long target = polls + 2;
        while (polls < target) {
            std::this_thread::yield();
        }
    };
    std::thread settings([&] {
        for (int i = 0; i < 2000 && !stop; ++i) {
            scan.values.ElExcess = static_cast<std::uint16_t>(i % 2 ? 0 : 7);
            scan.values.AzPuls = static_cast<std::uint16_t>(i % 2 ? 360 : 720);
            std::this_thread::yield();
        }
    });

    for (int cycle = 0; cycle < 50; ++cycle) {
        scan.RunCycle();
        const TShownValues& shown = scan.sink.cycles.back();
        ASSERT_EQ(shown.AzBin, 1234) << cycle;
        ASSERT_EQ(shown.ElBin, 77) << cycle;
        ASSERT_TRUE(shown.AzDegStr == "1234." || shown.AzDegStr == "617.0") << shown.AzDegStr;
    }
    stop = true;
    ui.join();
    settings.join();
}

} // namespace
