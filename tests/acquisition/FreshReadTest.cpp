// The scan cycle when the UI thread's poll does not run in a group's wait: the group waits for
// a read that began after its select and takes the true lines, or, with no such read within the
// bound or a port operation failed, its cycle is stale and not handed over.

#include "RecordingPort.h"
#include "WithheldPollHarness.h"

#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// "Az-LB" (control 2) has all five lines active, every other group none: a group that took
// another group's read would show it.
void ScriptGroups(RecordingPort& port) {
    port.SetScript(
        [](std::uint8_t control) { return control == 2 ? StatusAllLow : StatusAllHigh; });
}

constexpr auto AzimuthMiddleSelect = 70ms; // after the latch's 20 ms and Az-LB's 50 ms

bool Took(const CollectingSink& sink, int indicator) {
    return std::find(sink.taken.begin(), sink.taken.end(), indicator) != sink.taken.end();
}

class FreshReadTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLptUnit(); }
};

// The poll withheld from "Az-MB"'s select on: the last read before the wait's end is "Az-LB"'s.
TEST_F(FreshReadTest, AGroupWaitsForAReadAfterItsSelectAtMostOneSecond) {
    struct Row {
        std::chrono::milliseconds withheld;
        bool handedOver;
        std::uint32_t waitedMs;
    };
    const Row rows[] = {
        {0ms, true, 0},     {50ms, true, 0},      {51ms, true, 1},
        {300ms, true, 250}, {1050ms, true, 1000}, {1051ms, false, 1000},
    };
    for (const Row& row : rows) {
        ResetLptUnit();
        RecordingPort port;
        ScriptGroups(port);
        WithheldPollHarness scan(port);
        const auto select = scan.Clock().Now() + AzimuthMiddleSelect;
        scan.WithholdPoll(select + 1us, select + row.withheld);
        scan.RunCycle();

        const auto name = std::to_string(row.withheld.count()) + " ms";
        EXPECT_EQ(scan.waits, (std::vector<unsigned>{20, 50, 50, 50, 50, 50})) << name;
        EXPECT_EQ(scan.steps, row.waitedMs) << name;
        EXPECT_EQ(Took(scan.sink, 9), row.handedOver) << name;
        EXPECT_EQ(scan.sink.taken.size(), row.handedOver ? 25u : 20u) << name;
        ASSERT_EQ(scan.sink.cycles.size(), row.handedOver ? 1u : 0u) << name;
        if (row.handedOver) {
            const ShownCycle& shown = scan.sink.cycles[0];
            EXPECT_EQ(shown.Groups.AzLB(), 31) << name;
            EXPECT_EQ(shown.Groups.AzMB(), 0) << name; // its own lines, not Az-LB's
            EXPECT_EQ(shown.FreshWaitMs, row.waitedMs) << name;
            EXPECT_EQ(shown.Cycle, 1u) << name;
        }
    }
}

// The UI thread busy for 6 s, across a whole cycle (each group waits 50 ms and then 1 s in
// vain): the cycle is stale, its number used up, and the next one starts and ends normally.
TEST_F(FreshReadTest, AfterAStaleCycleTheNextOneIsHandedOverWithTheNextNumber) {
    RecordingPort port;
    ScriptGroups(port);
    WithheldPollHarness scan(port);
    const auto start = scan.Clock().Now();
    scan.WithholdPoll(start, start + 6s);
    scan.RunCycle();
    EXPECT_TRUE(scan.sink.cycles.empty());
    EXPECT_TRUE(scan.sink.taken.empty());
    EXPECT_EQ(scan.values.Cycle, 1u);
    EXPECT_EQ(scan.steps, 5000u);

    scan.RunCycle();
    ASSERT_EQ(scan.sink.cycles.size(), 1u);
    EXPECT_EQ(scan.sink.cycles[0].Cycle, 2u);
    EXPECT_EQ(scan.sink.cycles[0].Groups.AzLB(), 31);
    EXPECT_EQ(scan.sink.cycles[0].Groups.AzMB(), 0);
    EXPECT_EQ(scan.sink.taken.size(), 25u);
}

// A harness whose port fails at the end of a chosen wait: one status read, or the writes until
// the next wait ends.
class FailingPortHarness : public ScanHarness {
public:
    FailingPortHarness(RecordingPort& port, int atWait, bool writes)
        : ScanHarness(port), port_(port), atWait_(atWait), writes_(writes) {}

protected:
    bool PollRuns() override {
        ++passes_;
        if (writes_ && passes_ == atWait_ + 1) {
            port_.FailWrites(0);
        }
        if (passes_ == atWait_) {
            if (writes_) {
                port_.FailWrites(EIO);
            } else {
                port_.FailReads(EIO, 1);
            }
        }
        return true;
    }

private:
    RecordingPort& port_;
    int atWait_;
    bool writes_;
    int passes_ = 0;
};

// A failing port operation makes its cycle stale. The group it hit takes no line: after a
// failed select the multiplexer still routes the group before, and a read that failed may
// leave the flags of the group before.
TEST_F(FreshReadTest, AFailingPortOperationMakesItsCycleStale) {
    struct Row {
        const char* what;
        int atWait; // 1: the latch's, 2: Az-LB's, 3: Az-MB's ...
        bool writes;
        int groupWithoutLines; // its top indicator, or -1
    };
    const Row rows[] = {
        {"a status read fails in the latch's wait", 1, false, -1},
        {"a status read fails in Az-MB's wait", 3, false, 9},
        {"the select of Az-HB fails", 3, true, 14},
    };
    for (const Row& row : rows) {
        ResetLptUnit();
        RecordingPort port;
        ScriptGroups(port);
        FailingPortHarness scan(port, row.atWait, row.writes);
        scan.RunCycle();
        EXPECT_TRUE(scan.sink.cycles.empty()) << row.what;
        EXPECT_EQ(scan.lpt.FailureTotal(), row.writes ? 2u : 1u) << row.what;
        EXPECT_EQ(scan.sink.taken.size(), row.groupWithoutLines < 0 ? 25u : 20u) << row.what;
        if (row.groupWithoutLines >= 0) {
            EXPECT_FALSE(Took(scan.sink, row.groupWithoutLines)) << row.what;
        }
        EXPECT_EQ(scan.steps, 0u) << row.what; // a failure ends the wait at once

        scan.RunCycle();
        ASSERT_EQ(scan.sink.cycles.size(), 1u) << row.what;
        EXPECT_EQ(scan.sink.cycles[0].Cycle, 2u) << row.what;
        EXPECT_EQ(scan.sink.cycles[0].Groups.AzLB(), 31) << row.what;
        EXPECT_EQ(scan.sink.cycles[0].Groups.AzMB(), 0) << row.what;
    }
}

} // namespace
