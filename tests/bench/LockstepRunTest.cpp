// The lockstep run the instruction counts come from: the program's window and scan session on
// the moving simulated rig, the idle poll and the scan worker taking turns on a virtual clock.
// It must count whole, fresh cycles of the rig's true positions, exactly 270 passes each, then
// idle passes in which no cycle comes, and let the window close.

#include "CountedStretches.h"
#include "EventLoopWait.h"
#include "Form1.h"
#include "LockstepTime.h"
#include "LptReset.h"
#include "QtPrinters.h"
#include "ScanSession.h"
#include "SerThread.h"
#include "SimulatedRig.h"

#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace {

TEST(LockstepRun, CountsWholeFreshCyclesOfTheRigsPositionsThenIdlePasses) {
    ResetLptUnit();
    ResetRecord(EncValues);
    std::mutex latchedMutex;
    std::map<std::uint64_t, std::pair<int, int>> latched;
    const TForm1* started = nullptr;
    LockstepTime time([&started] { return started && !started->SerThread.isNull(); },
                      [](unsigned) {});
    SimulatedRig rig(time.Clock());
    rig.SetAzimuth(100);
    rig.SetElevation(30);
    rig.StartMotion();
    ScanSession session({.port = rig.DeviceName(), .recording = std::nullopt});
    TForm1 form(session, rig, time.Timing());
    started = &form;
    // Whatever the test's end, the worker must run free before the window goes, or the window
    // would wait for it for ever.
    struct FreeAtEnd {
        LockstepTime& time;
        ~FreeAtEnd() { time.RunFree(); }
    } freeAtEnd{time};
    const StretchPlan plan{.warmUpCycles = 2, .cycles = 6, .idlePasses = 400, .settlePasses = 10};
    bool done = false;
    long passesAtDone = 0;
    LockstepTime::TimePoint clockAtDone{};
    auto* stretches = new CountedStretches(form, time, plan, [&] {
        done = true;
        passesAtDone = time.Passes();
        clockAtDone = time.Now();
    });
    const LockstepTime::TimePoint clockStart = time.Now();
    // The worker stays in its first wait until it is watched: the positions the rig latched for
    // each cycle, taken at its hand-over on the worker's thread (the next latch comes only with
    // the next cycle).
    time.Hold(true);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(RunEventLoopUntil([&] { return !form.SerThread.isNull(); }));
    QObject::connect(
        form.SerThread, &TSerThread::CycleFinished, form.SerThread,
        [&](const ShownCycle& shown) {
            const std::lock_guard lock(latchedMutex);
            latched[shown.Cycle] = {rig.LatchedAzimuth(), rig.LatchedElevation()};
        },
        Qt::DirectConnection);
    time.Hold(false);

    ASSERT_TRUE(RunEventLoopUntil([&] { return done; }, 60000));
    const StretchFigures& f = stretches->Figures();
    EXPECT_EQ(clockAtDone - clockStart, std::chrono::milliseconds(passesAtDone))
        << "each pass moves the clock by 1 ms, and nothing else does";

    ASSERT_EQ(f.shown.size(), 6u);
    EXPECT_EQ(f.cyclePasses, 6 * PassesPerCycle);
    EXPECT_EQ(PassesPerCycle, 270);
    std::set<int> azimuths;
    {
        const std::lock_guard lock(latchedMutex);
        for (std::size_t i = 0; i < f.shown.size(); ++i) {
            const ShownCycle& c = f.shown[i];
            SCOPED_TRACE(testing::Message() << "cycle " << c.Cycle);
            EXPECT_EQ(c.FreshWaitMs, 0u);
            if (i > 0) {
                EXPECT_EQ(c.Cycle, f.shown[i - 1].Cycle + 1);
                EXPECT_EQ(c.CycleTime - f.shown[i - 1].CycleTime, std::chrono::milliseconds(270));
            }
            ASSERT_EQ(latched.count(c.Cycle), 1u);
            EXPECT_EQ(c.AzBin, latched[c.Cycle].first);
            EXPECT_EQ(c.ElBin, latched[c.Cycle].second);
            azimuths.insert(c.AzBin);
        }
    }
    EXPECT_GT(azimuths.size(), 3u) << "the rig turns as the cycles run";
    EXPECT_EQ(f.idlePasses, 400);
    EXPECT_EQ(f.shownWhileIdle, 0);

    // The worker is held in a wait; running free, it ends, and the close does not hang.
    time.RunFree();
    form.close();
    EXPECT_TRUE(form.SerThread.isNull() || form.SerThread->isFinished());
}

} // namespace
