// A port operation that fails: the component counts it and keeps it as data, changes no flag,
// and hands the failures on from the idle poll; the words people get for it.

#include "PortFailureText.h"
#include "PortOnVirtualClock.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

using PortFailureTest = PortOnVirtualClock;

// A good read first sets the state that the failed one must leave alone: the byte 0x87, its place
// in the count and one change event.
TEST_F(PortFailureTest, AFailedReadChangesNoFlagPublishesNothingAndIsCounted) {
    int events = 0;
    comp.SetOnReg1Change([&](TComponent*, std::uint8_t&) { ++events; });
    port.SetStatus(0x87);
    ASSERT_EQ(comp.ReadReg1(), 0x87);
    const StatusRead before = comp.LatestRead();

    // The second argument limits the failure to one read, so the read at the end of the test works
    // without a reset.
    port.FailReads(EIO, 1);
    port.SetStatus(0x7F); // what the port would have read
    // A read without a port gives -1 too; that this one failed shows only in the failure counts.
    EXPECT_EQ(comp.ReadReg1(), -1);
    const StatusRead after = comp.LatestRead();
    EXPECT_EQ(after.flagsByte, before.flagsByte);
    EXPECT_EQ(after.sequence, before.sequence);
    EXPECT_EQ(after.startMicros, before.startMicros);
    EXPECT_EQ(events, 1);
    // The last byte stays 0x87, not the 0x7F that was on the lines. The next good read therefore
    // still sees a change and raises the second event.
    EXPECT_EQ(LptUnit::StatusNow, 0x87);
    EXPECT_EQ(LptUnit::StatusLast, 0x87);
    EXPECT_EQ(comp.FailureTotal(), 1u);
    const PortFailures f = comp.Failures();
    EXPECT_TRUE(f.failing);
    EXPECT_EQ(f.count, 1u);
    EXPECT_EQ(f.last, (PortError{PortOperation::ReadStatus, EIO}));
    EXPECT_TRUE(f.Failed(PortOperation::ReadStatus));
    EXPECT_FALSE(f.Failed(PortOperation::WriteControl));

    // The next read works again, and is the next in the count.
    EXPECT_EQ(comp.ReadReg1(), 0x7F);
    // The failed read leaves no gap in the sequence, which counts successful reads only.
    EXPECT_EQ(comp.LatestRead().sequence, before.sequence + 1);
    EXPECT_EQ(events, 2);
}

TEST_F(PortFailureTest, FailedWritesReachNothingAndAreCountedByRegister) {
    // Without a count the writes go on failing until the error is set back to 0.
    port.FailWrites(ENODEV);
    comp.SetWriteReg0(0);
    comp.SetWriteReg2(3);
    comp.SetWriteReg2(2);
    EXPECT_TRUE(port.Writes().empty());
    const PortFailures f = comp.Failures();
    EXPECT_EQ(f.total, 3u);
    // Three failures on two registers are one stretch: a stretch belongs to the port as a whole,
    // while Failed() tells the operations apart.
    EXPECT_EQ(f.stretches, 1u);
    EXPECT_TRUE(f.Failed(PortOperation::WriteData));
    EXPECT_TRUE(f.Failed(PortOperation::WriteControl));
    EXPECT_FALSE(f.Failed(PortOperation::ReadStatus));
    EXPECT_EQ(f.last, (PortError{PortOperation::WriteControl, ENODEV}));
}

// The idle poll hands the failures on at once when a stretch begins, when the error changes
// and when the port has worked for a second again; a count that only grows, at most every
// 250 ms. A port that works costs the hand-on nothing and hands on nothing.
TEST_F(PortFailureTest, TheIdlePollHandsOnChangesAtOnceAndTheCountAtItsInterval) {
    std::vector<PortFailures> handed;
    std::vector<VirtualClock::TimePoint> at;
    // The lists are locals captured by reference, so no pass may run once the test body has ended.
    comp.SetOnPortFailure([&](const PortFailures& f) {
        handed.push_back(f);
        at.push_back(clock.Now());
    });
    Passes(20);
    EXPECT_TRUE(handed.empty());

    port.FailReads(EIO);
    Passes(1);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_TRUE(handed[0].failing);
    EXPECT_EQ(handed[0].stretches, 1u);
    EXPECT_EQ(handed[0].count, 1u);

    Passes(999); // one failure each millisecond, for a second in all
    // The first failure was handed on at once, and the next three hand-ons come 250, 500 and 750
    // ms after it, with counts 251, 501 and 751. The 1000th failure comes at 999 ms, just before a
    // fifth would be due.
    ASSERT_EQ(handed.size(), 4u);
    for (std::size_t i = 1; i < handed.size(); ++i) {
        EXPECT_EQ(at[i] - at[i - 1], 250ms) << i;
        EXPECT_EQ(handed[i].count, handed[i - 1].count + 250) << i;
    }

    // Another errno does not start a new stretch; it only replaces the last error of the one under
    // way.
    port.FailReads(ENODEV);
    Passes(1);
    ASSERT_EQ(handed.size(), 5u);
    EXPECT_EQ(handed[4].last.error, ENODEV);
    EXPECT_EQ(handed[4].stretches, 1u);

    port.FailReads(0);
    // Kept before the port recovers, to compare with what is handed on afterwards. By now 1001
    // reads have failed.
    const PortFailures lastFailing = comp.Failures();
    // Longer than the second of working reads that ends a stretch, yet only one more hand-on may
    // come: the recovery. It repeats the final count, and endedAt lies a full RecoveryTime after
    // the last failure.
    Passes(1100);
    ASSERT_EQ(handed.size(), 6u);
    EXPECT_FALSE(handed[5].failing);
    EXPECT_EQ(handed[5].count, lastFailing.count);
    EXPECT_EQ(handed[5].endedAt - lastFailing.lastAt, PortFailures::RecoveryTime);

    // One failed read after the recovery opens the second stretch. Its count starts again at 1
    // while total runs on, from 1001 to 1002. The 50 passes are too few to end it, so no recovery
    // is handed on.
    port.FailReads(EIO, 1);
    Passes(50);
    ASSERT_EQ(handed.size(), 7u);
    EXPECT_TRUE(handed[6].failing);
    EXPECT_EQ(handed[6].stretches, 2u);
    EXPECT_EQ(handed[6].count, 1u);
    EXPECT_EQ(handed[6].total, lastFailing.total + 1);
}

// A failure before anybody listens is handed on to the first listener.
TEST_F(PortFailureTest, AListenerSetLaterHearsOfEarlierFailures) {
    port.FailWrites(EIO);
    comp.SetWriteReg0(0);
    port.FailWrites(0);
    // Three passes stay well inside the recovery time, so the stretch is still open when the
    // listener arrives.
    Passes(3);
    std::vector<PortFailures> handed;
    comp.SetOnPortFailure([&](const PortFailures& f) { handed.push_back(f); });
    Passes(1);
    // Exactly one hand-on, although the failure is several passes old and the port works again.
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].last, (PortError{PortOperation::WriteData, EIO}));
}

// The report is filled in by hand, so these lines are checked without a port or a clock. Each one
// starts with the program's name and ends with a newline.
TEST(PortFailureTextTest, StandardErrorLinesNameTheDeviceTheOperationAndTheReason) {
    PortFailureReport r;
    r.device = "/dev/parport0";
    r.failures.failing = true;
    r.failures.stretches = 1;
    r.failures.count = 1;
    r.failures.last = {PortOperation::ReadStatus, EIO};
    EXPECT_EQ(FirstFailureLine("talvenix-test", r),
              "talvenix-test: the parallel port (/dev/parport0) fails: reading the status "
              "register: Input/output error (EIO). No position is shown while it fails.\n");
    // Only the last error changes here. This line puts the reason before the operation, the other
    // way round from the first failure's line.
    r.failures.last = {PortOperation::WriteControl, ENODEV};
    EXPECT_EQ(ErrorChangeLine("talvenix-test", r),
              "talvenix-test: the parallel port (/dev/parport0) now fails with No such device "
              "(ENODEV), writing the control register.\n");
    r.failures.failing = false;
    r.failures.count = 1234;
    // The expected text formats the same two times with ClockTimeText, so the test holds at any
    // time of day and in any time zone.
    r.since = std::chrono::system_clock::now();
    r.ended = r.since + 2min;
    EXPECT_EQ(RecoveryLine("talvenix-test", r),
              "talvenix-test: the parallel port (/dev/parport0) works again, after 1234 failed "
              "operations from " +
                  ClockTimeText(r.since) + " to " + ClockTimeText(r.ended) + ".\n");
}

TEST(PortFailureTextTest, TheWindowSaysWhatFailsHowOftenSinceWhenAndTheUsualCauses) {
    PortFailureReport r;
    r.device = "the simulated rig";
    r.failures.failing = true;
    r.failures.count = 1;
    // A set of bits, one for each kind of operation, at the position of its enum value. Failed()
    // answers for one operation; the headline names those that are set.
    r.failures.operations = 1u << static_cast<unsigned>(PortOperation::ReadStatus);
    r.failures.last = {PortOperation::ReadStatus, EIO};
    r.since = std::chrono::system_clock::now();
    const std::string since = ClockTimeText(r.since);
    struct Row {
        const char* what;
        std::function<void(PortFailureReport&)> change;
        PortErrorWindowText text;
    };
    const std::string causes = "Usual causes: the card or its cable was removed, the parallel "
                               "port driver was unloaded, or another program took the port.";
    // Each row changes a copy of the base report. The headline takes the names from operations but
    // the reason from last alone, so the second row names both registers and gives only ENODEV.
    // Wording follows the number: "1 failed operation" but "3 failed operations", "fails" for one
    // register and "fail" for two.
    const Row rows[] = {
        {"one failed read",
         [](PortFailureReport&) {},
         {"Reading the status register fails: Input/output error (EIO).",
          "Device: the simulated rig", "1 failed operation since " + since + ".",
          "The main window shows no new values while the port fails.", causes}},
        {"reads and control writes",
         [](PortFailureReport& x) {
             x.failures.count = 3;
             x.failures.operations |= 1u << static_cast<unsigned>(PortOperation::WriteControl);
             x.failures.last = {PortOperation::WriteControl, ENODEV};
         },
         {"Reading the status register and writing the control register fail: No such "
          "device (ENODEV).",
          "Device: the simulated rig", "3 failed operations since " + since + ".",
          "The main window shows no new values while the port fails.", causes}},
        {"working again",
         [](PortFailureReport& x) {
             // Once the port works, the headline turns to the past tense, the count gets an end
             // time and the effect line changes; the usual causes stay.
             x.failures.failing = false;
             x.failures.count = 40;
             x.ended = x.since + 1min;
         },
         {"The port works again. It failed reading the status register: Input/output error "
          "(EIO).",
          "Device: the simulated rig",
          "40 failed operations from " + since + " to " +
              ClockTimeText(r.since + std::chrono::minutes(1)) + ".",
          "The main window shows new values again.", causes}},
    };
    for (const Row& row : rows) {
        // A fresh copy for each row, so that one row's changes do not reach the next.
        PortFailureReport x = r;
        row.change(x);
        const PortErrorWindowText text = PortErrorWindowTextOf(x);
        // Compared field by field, so a failing row shows which line of the window is wrong.
        EXPECT_EQ(text.headline, row.text.headline) << row.what;
        EXPECT_EQ(text.device, row.text.device) << row.what;
        EXPECT_EQ(text.count, row.text.count) << row.what;
        EXPECT_EQ(text.effect, row.text.effect) << row.what;
        EXPECT_EQ(text.causes, row.text.causes) << row.what;
    }
}

} // namespace
