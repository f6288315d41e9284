// The program's windows show only true cycles: with the UI thread blocked at random moments, and
// with a port whose reads fail for a moment, for a while, and then work again.

#include "EventLoopWait.h"
#include "ExtraWindows.h"
#include "Form1.h"
#include "LineCheckEntry.h"
#include "LptReset.h"
#include "PortFailureReporter.h"
#include "QtPrinters.h"
#include "RecordingPort.h"
#include "ScanSession.h"
#include "ShortenedScanTime.h"
#include "SimulatedRig.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <thread>

namespace {

// The program as it runs, on the simulated rig standing at Az 123, El 45, with its real waits;
// the test blocks the UI thread for 250 ms at 20 random moments (seeded, so a failure can be
// replayed). Every cycle the main window shows and the line check records is the rig's
// position, and the blocks made cycles wait for fresh reads.
TEST(ProgramTrueCycles, UiThreadBlockedAtRandomMomentsShowsOnlyTheRigsPosition) {
    ResetLptUnit();
    ResetRecord(EncValues);
    SimulatedRig rig;
    rig.SetAzimuth(123);
    rig.SetElevation(45);
    ScanSession session({.port = rig.DeviceName(), .recording = std::nullopt});
    const LineCheck& check = session.Check();
    TForm1 form(session, rig);
    ExtraWindows windows(form);
    AddLineCheck(windows, session);
    std::vector<ShownCycle> shown;
    QObject::connect(&form, &TForm1::ValuesShown, &form,
                     [&](const ShownCycle& v) { shown.push_back(v); });
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    std::mt19937 random(20270117);
    int blocks = 0;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(250)); // the UI thread busy
        ++blocks;
        timer.start(std::uniform_int_distribution<int>(20, 700)(random));
    });
    timer.start(std::uniform_int_distribution<int>(20, 700)(random));
    ASSERT_TRUE(RunEventLoopUntil([&] { return blocks >= 20; }, 60000));
    timer.stop();
    form.close();

    ASSERT_GT(shown.size(), 20u);
    int late = 0;
    for (const ShownCycle& v : shown) {
        EXPECT_EQ(v.AzBin, 123) << "cycle " << v.Cycle;
        EXPECT_EQ(v.ElBin, 45) << "cycle " << v.Cycle;
        late += v.FreshWaitMs > 0;
    }
    EXPECT_GT(late, 0);
    ASSERT_EQ(check.Record().Size(), shown.size());
    for (std::size_t i = 0; i < check.Record().Size(); ++i) {
        EXPECT_EQ(check.Record().Shown(i).AzBin, 123) << i;
        EXPECT_EQ(check.Record().Shown(i).ElBin, 45) << i;
    }
}

// The main window on a fake port whose "Az-LB" group has all lines active, with the reporter
// the program has; the scan's waits are 1 ms of real time.
class FailingPortProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLptUnit();
        ResetRecord(EncValues);
        port.SetScript(
            [](std::uint8_t control) -> std::uint8_t { return control == 2 ? 0x87 : 0x7F; });
        form = std::make_unique<TForm1>(port, scanTime.Timing([](unsigned) { RealMilliSleep(1); }));
        reporter = std::make_unique<PortFailureReporter>(*form->LptComp1, port.Device(),
                                                         "talvenix-test", err);
        QObject::connect(form.get(), &TForm1::ValuesShown, form.get(),
                         [this](const ShownCycle& v) { shown.push_back(v); });
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        form->close();
        reporter.reset();
        form.reset();
    }

    int Lines(const std::string& start) const {
        std::istringstream in(err.str());
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            n += line.starts_with(start);
        }
        return n;
    }
    bool WindowShown() const { return reporter->Window() && reporter->Window()->isVisible(); }
    QString Count() const {
        return reporter->Window()->findChild<QLabel*>(QStringLiteral("Count"))->text();
    }

    static constexpr const char* Fails =
        "talvenix-test: the parallel port (the recording port) fails";
    static constexpr const char* Works =
        "talvenix-test: the parallel port (the recording port) works";

    RecordingPort port;
    ShortenedScanTime scanTime;
    std::unique_ptr<TForm1> form;
    std::ostringstream err;
    std::unique_ptr<PortFailureReporter> reporter;
    std::vector<ShownCycle> shown;
};

TEST_F(FailingPortProgram, OneFailedReadThenAWhileThenWorkingAgain) {
    ASSERT_TRUE(RunEventLoopUntil([&] { return shown.size() >= 2; }));

    // One read fails: its cycle is not shown, the message and the window come once.
    const std::uint64_t before = shown.back().Cycle;
    port.FailReads(EIO, 1);
    ASSERT_TRUE(RunEventLoopUntil([&] { return WindowShown(); }));
    EXPECT_EQ(Count().left(20), "1 failed operation s");
    ASSERT_TRUE(RunEventLoopUntil([&] { return Lines(Works) == 1; }));
    EXPECT_EQ(Lines(Fails), 1);
    std::uint64_t gaps = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        if (shown[i].Cycle > before) {
            gaps += shown[i].Cycle - shown[i - 1].Cycle - 1;
        }
    }
    // The cycle under way is given up; a read between two cycles would spoil none.
    EXPECT_LE(gaps, 1u);
    reporter->Window()->close();

    // Reads fail for a while: no cycle is shown, the flags keep the last read, the window comes
    // back and counts.
    port.FailReads(EIO);
    ASSERT_TRUE(RunEventLoopUntil([&] { return WindowShown(); }));
    const std::size_t shownWhenFailing = shown.size();
    const StatusRead lastRead = form->LptComp1->LatestRead();
    ASSERT_TRUE(RunEventLoopUntil([&] { return form->LptComp1->FailureTotal() >= 300; }));
    EXPECT_TRUE(RunEventLoopUntil([&] { return !Count().startsWith("1 "); }));
    EXPECT_LE(shown.size(), shownWhenFailing + 1); // one hand-over may still have been queued
    EXPECT_EQ(form->LptComp1->LatestRead().sequence, lastRead.sequence);
    EXPECT_EQ(form->LptComp1->LatestRead().flagsByte, lastRead.flagsByte);
    EXPECT_EQ(Lines(Fails), 2);

    // Working again: the values resume, and the recovery is said.
    port.FailReads(0);
    ASSERT_TRUE(RunEventLoopUntil([&] { return shown.size() >= shownWhenFailing + 5; }));
    EXPECT_EQ(shown.back().Groups.AzLB(), 31);
    EXPECT_EQ(shown.back().Groups.AzMB(), 0);
    ASSERT_TRUE(RunEventLoopUntil([&] { return Lines(Works) == 2; }));
    EXPECT_EQ(Lines(Fails), 2);
}

} // namespace
