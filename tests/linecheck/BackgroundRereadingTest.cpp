// The threshold's re-reading on a thread of its own: cycles that come meanwhile are not lost,
// only the last threshold asked for is taken over, a reset meanwhile wins, and the thread is
// waited for when its owner goes.

#include "BackgroundRereading.h"

#include "LineCheckWording.h"
#include "ScratchReading.h"
#include "SyntheticCycles.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace synthetic;

class BackgroundRereadingTest : public ::testing::Test {
protected:
    BackgroundRereadingTest() {
        rig.faults = {Swapped(3, 6)}; // a swap found: the reading keeps a correction
        rig.az.motion = Turning(0, 12.0, 360);
    }
    void Feed(int cycles) {
        for (int i = 0; i < cycles; ++i) {
            const ShownCycle c = rig.Next();
            check.Add(c);
            sinceReset.push_back(c);
        }
    }
    // Feeds a cycle at a time, as the scan does, until the reading is taken over.
    void FeedUntilDone() {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                Feed(1);
                return !rereading.Running();
            },
            20000));
    }
    void ExpectAsFromScratch(int divisor) {
        EXPECT_EQ(check.JumpDivisor(), divisor);
        const LineCheckFindings scratch = FromScratch(sinceReset, divisor);
        EXPECT_TRUE(check.Findings() == scratch) << SummaryText(check.Findings()) << "\n"
                                                 << SummaryText(scratch);
    }

    Rig rig;
    LineCheck check;
    std::vector<ShownCycle> sinceReset;
    BackgroundRereading rereading{check};
};

TEST_F(BackgroundRereadingTest, CyclesThatComeWhileTheRecordIsReadAgainAreNotLost) {
    Feed(3000);
    QSignalSpy finished(&rereading, &BackgroundRereading::Finished);
    rereading.Start(64);
    EXPECT_TRUE(rereading.Running());
    FeedUntilDone();
    EXPECT_EQ(finished.count(), 1);
    ExpectAsFromScratch(64);
    EXPECT_EQ(check.Findings().cycles, static_cast<int>(sinceReset.size()));
}

TEST_F(BackgroundRereadingTest, OnlyTheLastThresholdAskedForIsTakenOver) {
    Feed(2000);
    QSignalSpy finished(&rereading, &BackgroundRereading::Finished);
    rereading.Start(16);
    rereading.Start(64);
    rereading.Start(48);
    FeedUntilDone();
    EXPECT_EQ(finished.count(), 1);
    ExpectAsFromScratch(48);
}

TEST_F(BackgroundRereadingTest, AResetWhileTheRecordIsReadAgainWins) {
    Feed(2000);
    rereading.Start(64);
    check.Reset();
    sinceReset.clear();
    FeedUntilDone();
    ExpectAsFromScratch(64);
}

TEST_F(BackgroundRereadingTest, ItsOwnerGoingWaitsForTheReading) {
    Feed(2000);
    {
        BackgroundRereading early(check);
        early.Start(64);
    }
    QCoreApplication::processEvents(); // a hand-back still queued for the one gone is dropped
    EXPECT_EQ(check.JumpDivisor(), LineCheck::DefaultJumpDivisor);
    ExpectAsFromScratch(LineCheck::DefaultJumpDivisor);
}

} // namespace
