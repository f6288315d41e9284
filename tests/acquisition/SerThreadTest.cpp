#include "SerThread.h"

#include "LptReset.h"
#include "RecordingPort.h"
#include "VirtualClock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace {

class SerThreadTest : public ::testing::Test {
protected:
    void SetUp() override { BuildGrayTables(codes, inverse); }
    struct FreshUnit {
        FreshUnit() { ResetLptUnit(); }
    } freshUnit;
    // A wait of the worker as the program's waits look to it: the time passes, and the poll
    // (here on the worker's own thread: the test's UI thread does not poll) reads the port.
    void PassAndPoll(unsigned ms) {
        clock.AdvanceMs(ms);
        bool done = true;
        lpt.DoIdle(nullptr, done);
    }

    static inline GrayTable codes{};
    static inline GrayTable inverse{};
    RecordingPort port;
    VirtualClock clock;
    TLptComp lpt{nullptr, port, [](unsigned) {}, clock.Clock()};
    TEncValues values;
    AtomicCodeModes modes;
};

// The stop flag is tested only between cycles: a stop asked for in the middle of the group
// loop still gets the close select, the decode and the hand-over of that cycle.
TEST_F(SerThreadTest, StopDuringTheGroupLoopFinishesThatCycleThenEnds) {
    std::atomic<int> waits{0};
    QPointer<TSerThread> worker;
    auto* thread = new TSerThread(lpt, values, modes, inverse, [&](unsigned ms) {
        PassAndPoll(ms);
        if (++waits == 3) { // inside the second group
            worker->Terminate();
        }
    });
    worker = thread;
    std::atomic<int> groups{0};
    std::atomic<int> cycles{0};
    QObject::connect(thread, &TSerThread::GroupLinesTaken, [&] { ++groups; });
    QObject::connect(thread, &TSerThread::CycleFinished, [&] { ++cycles; });
    thread->Resume();
    ASSERT_TRUE(thread->wait(10000));

    EXPECT_EQ(waits, 6);
    EXPECT_EQ(groups, 5); // one hand-over per group, all 25 lines
    EXPECT_EQ(cycles, 1);
    const auto writes = port.Writes();
    ASSERT_EQ(writes.size(), 14u);
    EXPECT_EQ(writes[12], (RecordingPort::Write{0x37A, 0x0505}));
    EXPECT_EQ(writes[13], (RecordingPort::Write{0x378, 0x0000}));

    // It deletes itself once the event loop gets to it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return worker.isNull(); }, 5000));
    EXPECT_TRUE(worker.isNull());
}

// Nothing polls at all, as when the UI thread is blocked in the close: the worker waits for a
// fresh read in its first group until asked to stop, then ends that wait at once, runs the
// cycle to its release select without waiting for reads again, and hands nothing over.
TEST_F(SerThreadTest, StopDuringAWaitForAFreshReadEndsThatWaitAtOnce) {
    std::atomic<int> waits{0};
    std::atomic<int> steps{0};
    auto* thread = new TSerThread(
        lpt, values, modes, inverse,
        [&](unsigned ms) {
            clock.AdvanceMs(ms);
            ++waits;
        },
        [&](unsigned) {
            ++steps;
            RealMilliSleep(1);
        },
        clock.Clock());
    QPointer<TSerThread> worker = thread;
    std::atomic<int> cycles{0};
    QObject::connect(thread, &TSerThread::CycleFinished, [&] { ++cycles; });
    thread->Resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps >= 5; }, 5000));
    const int stepsAtStop = steps;
    thread->Terminate();
    ASSERT_TRUE(thread->wait(10000));

    EXPECT_LE(steps - stepsAtStop, 1); // the step under way
    EXPECT_EQ(waits, 6);
    EXPECT_EQ(cycles, 0);
    const auto writes = port.Writes();
    ASSERT_EQ(writes.size(), 14u);
    EXPECT_EQ(writes[12], (RecordingPort::Write{0x37A, 0x0505}));
    EXPECT_EQ(writes[13], (RecordingPort::Write{0x378, 0x0000}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return worker.isNull(); }, 5000));
}

TEST_F(SerThreadTest, HandOversReachAQueuedReceiverInOrderAsCopies) {
    port.SetStatus(0x87);
    QPointer<TSerThread> worker;
    int cyclesWanted = 2;
    std::atomic<int> cyclesRun{0};
    auto* thread =
        new TSerThread(lpt, values, modes, inverse, [&](unsigned ms) { PassAndPoll(ms); });
    worker = thread;
    QObject receiver;
    std::vector<std::string> seen;
    std::vector<ShownCycle> shown;
    QObject::connect(
        thread, &TSerThread::GroupLinesTaken, &receiver,
        [&](const TakenLines& lines) {
            for (std::size_t i = 0; i < lines.indicators.size(); ++i) {
                seen.push_back("L" + std::to_string(lines.indicators[i]) + "=" +
                               (lines.active[i] ? "0" : "1"));
            }
        },
        Qt::QueuedConnection);
    QObject::connect(
        thread, &TSerThread::CycleFinished, &receiver,
        [&](const ShownCycle& v) {
            shown.push_back(v);
            seen.push_back("cycle");
        },
        Qt::QueuedConnection);
    QObject::connect(
        thread, &TSerThread::CycleFinished, thread,
        [&] {
            if (++cyclesRun == cyclesWanted) {
                worker->Terminate();
            }
        },
        Qt::DirectConnection);
    SetModes(modes, true, false, true, false);
    thread->Resume();
    ASSERT_TRUE(thread->wait(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return worker.isNull(); }, 5000));

    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(seen.size(), 52u);
    EXPECT_EQ(seen[0], "L4=0");
    EXPECT_EQ(seen[25], "cycle");
    EXPECT_EQ(seen[51], "cycle");
    EXPECT_EQ(shown[1].Groups.AzLB(), 31);
    EXPECT_EQ(shown[1].AzBin, 21845);
    EXPECT_TRUE(shown[1].Modes.AzGray);
}

} // namespace
