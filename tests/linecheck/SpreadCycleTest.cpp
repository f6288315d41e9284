// A PC that stalls while a cycle is read (a suspend, a swap storm, a paused virtual machine):
// both the worker and the poll stop, the axes move on, and the cycle's groups come from both
// sides of the stop. Such a cycle is no position: it is given up like a stale one, and the check
// judges the cycles either side as a gap, never as a jump.

#include "LineCheckRigScene.h"
#include "RecordingPort.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A scan harness whose whole program stops for `stall` before the poll of one wait of the next
// cycle run after StallNextCycle (1: the latch's, 2..6: the groups', in order).
class StallingScan : public ScanHarness {
public:
    StallingScan(IoPort& port, VirtualClock* clock, int atWait, std::chrono::milliseconds stall)
        : ScanHarness(port, clock), atWait_(atWait), stall_(stall) {}
    void StallNextCycle() { passes_ = 0; }

protected:
    bool PollRuns() override {
        if (passes_ >= 0 && ++passes_ == atWait_) {
            Clock().Advance(stall_);
            passes_ = -1;
        }
        return true;
    }

private:
    int atWait_;
    std::chrono::milliseconds stall_;
    int passes_ = -1;
};

class SpreadCycleTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLptUnit(); }
};

// A cycle spans 270 ms from its latch to its last read. Stopped for a while in one of its waits,
// it is handed over while its reads lie at most ReadSpanLimit apart, and given up, counted and
// its number used, once they lie further; the next cycle is handed over as usual.
TEST_F(SpreadCycleTest, ACycleReadAcrossAStopLongerThanTheLimitIsGivenUp) {
    // The stop goes into the span whole: the latch at 0, the last read at 270 ms.
    const auto inside = ReadSpanLimit - 270ms - 1ms;
    const auto outside = ReadSpanLimit - 270ms + 1ms;
    struct Row {
        int atWait;
        std::chrono::milliseconds stall;
        bool handedOver;
    };
    const Row rows[] = {
        {2, inside, true},   {2, outside, false}, {6, inside, true},
        {6, outside, false}, {4, 3000ms, false},  {1, 100ms, true},
    };
    for (const Row& row : rows) {
        ResetLptUnit();
        RecordingPort port;
        VirtualClock clock;
        StallingScan scan(port, &clock, row.atWait, row.stall);
        const std::string name =
            "wait " + std::to_string(row.atWait) + ", " + std::to_string(row.stall.count()) + " ms";
        scan.StallNextCycle();
        scan.RunCycle();
        ASSERT_EQ(scan.sink.cycles.size(), row.handedOver ? 1u : 0u) << name;
        EXPECT_EQ(scan.values.SpreadCycles, row.handedOver ? 0u : 1u) << name;
        scan.RunCycle(); // the stall came once
        ASSERT_FALSE(scan.sink.cycles.empty()) << name;
        EXPECT_EQ(scan.sink.cycles.back().Cycle, 2u) << name;
        EXPECT_EQ(scan.sink.cycles.back().SpreadCycles, row.handedOver ? 0u : 1u) << name;
    }
}

// A healthy rig turning and sweeping, the whole program stopped for 3 s in the middle of a cycle
// three times: no position made of groups from both sides of a stop is shown or judged, and
// no jump across a stop counts against a line. What the check had found before the stops stays.
TEST_F(SpreadCycleTest, AHealthyRigThatStallsRaisesNoAlarmAndKeepsItsFindings) {
    for (const bool stuck : {false, true}) {
        ResetLptUnit();
        VirtualClock clock;
        SimulatedRig rig(clock.Clock());
        StallingScan scan(rig, &clock, 4, 3000ms);
        LineCheck check;
        rig.SetAzimuth(111);
        rig.SetMotion(RigAxis::Azimuth, Turning(5.0));
        rig.SetMotion(RigAxis::Elevation, SweepingBetween(0, 90, 3.0));
        if (stuck) {
            rig.SetLineFault(3, {LineFaultKind::StuckInactive});
        }
        for (int i = 0; i < 400; ++i) {
            const bool stall = i == 100 || i == 200 || i == 300;
            if (stall) {
                scan.StallNextCycle();
            }
            scan.RunCycle();
            if (stall) {
                EXPECT_TRUE(scan.sink.cycles.empty()) << "stall at cycle " << i;
            } else {
                ASSERT_EQ(scan.sink.cycles.size(), 1u) << "cycle " << i;
                check.Add(scan.sink.cycles.back());
            }
            scan.sink.cycles.clear();
            scan.sink.taken.clear();
        }
        EXPECT_EQ(scan.values.SpreadCycles, 3u);
        const LineCheckReport r = WordFindings(check.Findings());
        EXPECT_FALSE(Says(r, "jumped")) << r.summary;
        EXPECT_FALSE(Says(r, "multiplexer")) << r.summary;
        if (stuck) {
            EXPECT_EQ(Blamed(r), "L3: stuck inactive; ") << r.summary;
        } else {
            EXPECT_EQ(Blamed(r), "") << r.summary;
            EXPECT_EQ(r.summary.rfind("No fault found.", 0), 0u) << r.summary;
        }
    }
}

} // namespace
