#include "FormFixture.h"
#include "GrayTables.h"
#include "Program.h"
#include "SerThread.h"
#include "SimulatedRig.h"

#include <QElapsedTimer>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using Lifecycle = FormTest;
using Write = RecordingPort::Write;

TEST_F(Lifecycle, ApplicationTitleAndVersionLeaveTheCaptionAlone) {
    SetApplicationIdentity();
    EXPECT_EQ(QCoreApplication::applicationName(), "Talvenix-P Test");
    EXPECT_EQ(QCoreApplication::applicationVersion(), "1.1.0.0");
    // Only a display name set on purpose would be added to window captions.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Talvenix-P Test");
    ShowActive();
    EXPECT_EQ(form->windowHandle()->title(),
              " Talvenix-Abs  Test    (Az ...15 Bit - El ...10 Bit Resolution)");
}

TEST_F(Lifecycle, CreationZeroesDataThenControlAndSetsTheDefaults) {
    EXPECT_EQ(port.Writes(), (std::vector<Write>{{0x378, 0x0000}, {0x37A, 0x0000}}));
    EXPECT_EQ(EncValues.AzPuls, 360);
    EXPECT_EQ(EncValues.ElPuls, 360);
    EXPECT_EQ(EncValues.AzExcess, 0);
    EXPECT_EQ(EncValues.ElExcess, 0);
    EXPECT_TRUE(form->CheckBoxAzGray->isChecked());
    EXPECT_TRUE(form->CheckBoxElGray->isChecked());
    EXPECT_FALSE(form->CheckBoxAzBin->isChecked());
    EXPECT_FALSE(form->CheckBoxElBin->isChecked());
    EXPECT_EQ(ModeFlags.Load(), (CodeModes{true, false, true, false}));
    EXPECT_EQ(form->LptComp1->Lpt(), 1);
    EXPECT_FALSE(form->LptComp1->Pause());
    EXPECT_TRUE(form->SerThread.isNull());
}

TEST_F(Lifecycle, FirstActivationStartsOneWorkerAndLaterOnesNothing) {
    ShowActive();
    ASSERT_FALSE(form->SerThread.isNull());
    TSerThread* first = form->SerThread;
    EXPECT_EQ(GrayDecTab[3], 2);
    ASSERT_TRUE(RunEventLoopUntil([&] { return form->LabelIc1->text().startsWith("Az-LB="); }));

    // A rebuild would restore this entry; a second worker would be a new object. The worker
    // never reads this entry here: the fake port's lines give other Gray words.
    GrayDecTab[GrayCodeCount - 1] = 0;
    form->FormActivate();
    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(form->SerThread.data(), first);
    form->close(); // the worker has ended: the table may be written again
    EXPECT_EQ(GrayDecTab[GrayCodeCount - 1], 0);
    BuildGrayTables();
}

TEST_F(Lifecycle, WorkerStartsAfterTheFirstShowEvenWithoutActivation) {
    QShowEvent shown; // as when a window manager maps the window without giving it the focus
    QCoreApplication::sendEvent(form.get(), &shown);
    EXPECT_TRUE(form->SerThread.isNull()); // right after the show, not within it
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->SerThread.isNull(); }));
    EXPECT_FALSE(form->isActiveWindow());
    EXPECT_EQ(GrayDecTab[2], 3);
    form->close();
}

// The scan worker is held in the first wait of its first cycle until released.
class FirstCycleHeld : public FormTest {
protected:
    MilliSleep ScanWait() override {
        return [this](unsigned) {
            while (!released) {
                RealMilliSleep(1);
            }
        };
    }
    void TearDown() override {
        released = true;
        FormTest::TearDown();
    }
    std::atomic<bool> released{false};
};

TEST_F(FirstCycleHeld, UntilTheFirstCycleEndsTheWindowShowsItsDefinition) {
    ShowActive();
    ASSERT_FALSE(form->SerThread.isNull());
    QTest::qWait(20);
    EXPECT_EQ(form->LabelIc1->text(), "IC1ByteAz");
    EXPECT_EQ(form->LabelBinEl->text(), "BinEl");
    EXPECT_EQ(form->Label3->text(), QString(QChar(0x00B0)));
    EXPECT_EQ(form->Label4->text(), QString(QChar(0x00B0)));
    EXPECT_EQ(form->L7->text(), "0");
    released = true;
    EXPECT_TRUE(RunEventLoopUntil([&] { return form->LabelIc1->text() != "IC1ByteAz"; }));
}

// The scan worker's waits here take 5 ms of real time and count themselves.
class CloseDuringAWait : public FormTest {
protected:
    MilliSleep ScanWait() override {
        return [this](unsigned) {
            ++waits;
            RealMilliSleep(5);
        };
    }
    std::atomic<int> waits{0};
};

TEST_F(CloseDuringAWait, CycleFinishesThenDataAndControlAreZeroedLast) {
    ShowActive();
    ASSERT_TRUE(RunEventLoopUntil([&] { return waits >= 9; })); // inside the second cycle
    QPointer<TSerThread> worker = form->SerThread;
    form->close();

    const auto writes = port.Writes();
    ASSERT_GE(writes.size(), 6u);
    const std::size_t n = writes.size();
    // The cycle ran to its end: release select, data 0; then the close's data 0, control 0.
    EXPECT_EQ(writes[n - 4], (Write{0x37A, 0x0505}));
    EXPECT_EQ(writes[n - 3], (Write{0x378, 0x0000}));
    EXPECT_EQ(writes[n - 2], (Write{0x378, 0x0000}));
    EXPECT_EQ(writes[n - 1], (Write{0x37A, 0x0000}));
    EXPECT_EQ(waits % 6, 0); // whole cycles only

    QTest::qWait(30);
    EXPECT_EQ(port.Writes().size(), n); // nothing follows
    EXPECT_TRUE(worker.isNull());       // the worker has gone
}

// The steps of the scan worker's waits for a fresh read count themselves.
class CloseDuringAWaitForAFreshRead : public FormTest {
protected:
    ScanTiming Timing() override {
        ScanTiming timing = FormTest::Timing();
        timing.freshReadStep = [this](unsigned ms) {
            ++steps;
            RealMilliSleep(ms);
        };
        return timing;
    }
    std::atomic<int> steps{0};
};

// The UI thread busy (no poll runs) until the worker waits for a fresh read, then the close:
// the worker ends that wait at once and waits for no read in the rest of its cycle, and the
// close writes data 0, then control 0, last.
TEST_F(CloseDuringAWaitForAFreshRead, EndsPromptlyWithDataThenControlZero) {
    ShowActive();
    ASSERT_TRUE(RunEventLoopUntil([&] { return form->LabelIc1->text().startsWith("Az-LB="); }));
    QElapsedTimer busy;
    busy.start();
    while (steps == 0 && busy.elapsed() < 10000) {
        std::this_thread::yield();
    }
    ASSERT_GT(steps, 0);
    const int stepsAtClose = steps;
    QPointer<TSerThread> worker = form->SerThread;
    form->close();

    EXPECT_LE(steps - stepsAtClose, 1); // the step under way
    EXPECT_TRUE(worker->isFinished());
    const auto writes = port.Writes();
    ASSERT_GE(writes.size(), 4u);
    const std::size_t n = writes.size();
    EXPECT_EQ(writes[n - 4], (Write{0x37A, 0x0505}));
    EXPECT_EQ(writes[n - 3], (Write{0x378, 0x0000}));
    EXPECT_EQ(writes[n - 2], (Write{0x378, 0x0000}));
    EXPECT_EQ(writes[n - 1], (Write{0x37A, 0x0000}));
}

// The scan worker's waits are the real 20 ms and 50 ms: a close asked for the moment a cycle
// has begun must wait for all of that cycle's 270 ms before it zeroes the registers.
class CloseAtTheStartOfAFullCycle : public FormTest {
protected:
    MilliSleep ScanWait() override {
        return [this](unsigned ms) {
            if (ms == LatchSettleMs && ++latches == 2) {
                secondCycleBegun = true;
            }
            RealMilliSleep(ms);
        };
    }
    std::atomic<int> latches{0};
    std::atomic<bool> secondCycleBegun{false};
};

TEST_F(CloseAtTheStartOfAFullCycle, WaitsForTheWholeCycleThenZeroesDataAndControl) {
    ShowActive();
    // Without the event loop, so that the close follows the start of the cycle at once; the
    // idle poll runs all the same, as the loop would run it, so the first cycle gets its reads.
    QElapsedTimer waited;
    waited.start();
    while (!secondCycleBegun && waited.elapsed() < 10000) {
        bool done = true;
        form->LptComp1->DoIdle(nullptr, done);
    }
    ASSERT_TRUE(secondCycleBegun);
    QPointer<TSerThread> worker = form->SerThread;
    form->close();

    ASSERT_FALSE(worker.isNull()); // deleted only later, by the event loop
    EXPECT_TRUE(worker->isFinished());
    const auto writes = port.Writes();
    const auto open = std::find(writes.rbegin(), writes.rend(), Write{0x37A, 0x0303});
    ASSERT_NE(open, writes.rend());
    const std::vector<Write> fromOpen(open.base() - 1, writes.end());
    const std::vector<Write> expected = {
        {0x37A, 0x0303}, {0x378, 0}, {0x37A, 0x0202}, {0x378, 0}, {0x37A, 0x0101}, {0x378, 0},
        {0x37A, 0x0000}, {0x378, 0}, {0x37A, 0x0707}, {0x378, 0}, {0x37A, 0x0606}, {0x378, 0},
        {0x37A, 0x0505}, {0x378, 0}, {0x378, 0},      {0x37A, 0}, // the close's data 0, control 0
    };
    EXPECT_EQ(fromOpen, expected);
    EXPECT_EQ(latches, 2);

    QTest::qWait(300); // longer than a cycle: nothing may follow
    EXPECT_EQ(port.Writes().size(), writes.size());
    EXPECT_TRUE(worker.isNull());
}

TEST(ProgramOnTheRig, ShowsTheSimulatedPositionsInRealTime) {
    ResetLptUnit();
    ResetRecord(EncValues);
    SimulatedRig rig;
    rig.SetAzimuth(123);
    rig.SetElevation(45);
    TForm1 form(rig);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(RunEventLoopUntil([&] { return form.LabelBinAz->text() == "AzBin=123"; }));
    EXPECT_EQ(form.LabelBinEl->text(), "ElBin=45");
    EXPECT_EQ(form.Label3->text(), "123.0" + QString(QChar(0x00B0)));
    EXPECT_EQ(form.Label4->text(), "45.0" + QString(QChar(0x00B0)));
    EXPECT_EQ(form.LabelGrayAz->text(), QStringLiteral("AzGray=%1").arg(123 ^ (123 >> 1)));
    form.close();
    EXPECT_EQ(rig.ControlRegister(), 0);
    EXPECT_EQ(rig.DataRegister(), 0);
}

} // namespace
