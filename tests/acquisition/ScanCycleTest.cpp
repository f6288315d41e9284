/*
 * Runs whole scan cycles against a port with scripted status values and checks both ends: the
 * selects written and the waits made, then the lines, record and hand-over that come out. A cycle
 * latches, selects five groups in turn and takes five lines from each, writes a release select,
 * decodes and hands over a copy. A low line is active: it adds its raw and BCD weight to its group
 * and shows "0" on its indicator. ResetLptUnit clears state shared between runs, so it comes
 * before each new port and harness, inside loops too.
 */
#include "RecordingPort.h"
#include "ScanHarness.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

class ScanCycleTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLptUnit(); }
};

TEST_F(ScanCycleTest, OneCycleWritesTheSevenSelectsAndWaitsTwoHundredSeventyMs) {
    RecordingPort port;
    ScanHarness scan(port);
    scan.RunCycle();

    std::vector<RecordingPort::Write> expected;
    // Control 3 is the latch, 2, 1 and 0 are the azimuth groups from low to high, 7 and 6 the
    // elevation groups, and 5 the release. Multiplying by 0x101 puts the control value in both
    // bytes, so 5 is written as 0x0505.
    for (std::uint16_t control : {3, 2, 1, 0, 7, 6, 5}) {
        expected.push_back({0x37A, static_cast<std::uint16_t>(control * 0x101)});
        expected.push_back({0x378, 0x0000});
    }
    EXPECT_EQ(port.Writes(), expected);
    // 20 ms after the latch and 50 ms after each group select, 270 in all; the release select is
    // not waited for.
    EXPECT_EQ(scan.waits, (std::vector<unsigned>{20, 50, 50, 50, 50, 50}));
    EXPECT_EQ(scan.sink.cycles.size(), 1u);
}

TEST_F(ScanCycleTest, LinesAreTakenGroupByGroupInPinOrder) {
    RecordingPort port;
    ScanHarness scan(port);
    scan.RunCycle();
    // Each group runs from its highest bit down, and elevation indicators start at 50.
    const std::vector<int> expected = {4,  3,  2,  1,  0,  9,  8,  7,  6,  5,  14, 13, 12,
                                       11, 10, 54, 53, 52, 51, 50, 59, 58, 57, 56, 55};
    EXPECT_EQ(scan.sink.taken, expected);
    EXPECT_EQ(scan.sink.groups, 5); // each group's five lines in one hand-over
}

TEST_F(ScanCycleTest, AllLinesHighOrAllLowGiveZeroOrTheWeightSums) {
    struct Case {
        std::uint8_t status;
        std::uint16_t lb, mb, hb, lbBcd, mbBcd, hbBcd;
        const char* indicator;
    };
    // The raw sums are runs of five bits, such as 32 + 64 + 128 + 256 + 512 = 992. The BCD sums
    // cross digit borders: 1 + 2 + 4 + 8 + 10 = 25 and 20 + 40 + 80 + 100 + 200 = 440.
    const Case cases[] = {
        {StatusAllHigh, 0, 0, 0, 0, 0, 0, "1"},
        {StatusAllLow, 31, 992, 31744, 25, 440, 8200, "0"},
    };
    for (const Case& c : cases) {
        ResetLptUnit();
        RecordingPort port;
        port.SetStatus(c.status);
        ScanHarness scan(port);
        scan.RunCycle();
        const TEncValues& v = scan.values;
        EXPECT_EQ(v.Groups.AzLB(), c.lb);
        EXPECT_EQ(v.Groups.AzMB(), c.mb);
        EXPECT_EQ(v.Groups.AzHB(), c.hb);
        EXPECT_EQ(v.Groups.ElLB(), c.lb);
        EXPECT_EQ(v.Groups.ElHB(), c.mb);
        EXPECT_EQ(v.AzLBBcd, c.lbBcd);
        EXPECT_EQ(v.AzMBBcd, c.mbBcd);
        EXPECT_EQ(v.AzHBBcd, c.hbBcd);
        EXPECT_EQ(v.ElLBBcd, c.lbBcd);
        EXPECT_EQ(v.ElHBBcd, c.mbBcd);
        // Without this count, the loop below would pass on an empty collection.
        ASSERT_EQ(scan.sink.indicators.size(), 25u);
        for (const auto& [indicator, text] : scan.sink.indicators) {
            EXPECT_EQ(text, c.indicator) << "L" << indicator;
        }
    }
}

TEST_F(ScanCycleTest, OnlyPinElevenLowOnTheHighAzimuthGroupIsBitFourteen) {
    RecordingPort port;
    // Pin 11 low: Busy reads 1 (inverted); every other line high.
    port.SetScript(
        [](std::uint8_t control) -> std::uint8_t { return control == 0 ? 0xFF : StatusAllHigh; });
    ScanHarness scan(port);
    scan.RunCycle();
    EXPECT_EQ(scan.values.Groups.AzHB(), 16384);
    EXPECT_EQ(scan.values.AzHBBcd, 4000);
    EXPECT_EQ(scan.values.Groups.AzLB() + scan.values.Groups.AzMB() + scan.values.Groups.ElLB() +
                  scan.values.Groups.ElHB(),
              0);
    EXPECT_EQ(scan.sink.indicators[14], "0");
    EXPECT_EQ(scan.sink.indicators[13], "1");
}

TEST_F(ScanCycleTest, EachLineCarriesItsOwnWeight) {
    // One line low at a time on the "El-HB" group (control 6): status bit -> (raw, BCD).
    struct Case {
        std::uint8_t status;
        std::uint16_t raw, bcd;
        int indicator;
    };
    // Only 0x80 is set to make its line low, being inverted; the other bits are cleared. The
    // indicator is 50 plus the bit number: L57 is bit 7, raw 128, and the 8 of the BCD tens digit,
    // 80.
    const Case cases[] = {
        {StatusAllHigh | 0x80, 512, 200, 59}, {StatusAllHigh & ~0x40, 256, 100, 58},
        {StatusAllHigh & ~0x20, 128, 80, 57}, {StatusAllHigh & ~0x10, 64, 40, 56},
        {StatusAllHigh & ~0x08, 32, 20, 55},
    };
    for (const Case& c : cases) {
        ResetLptUnit();
        RecordingPort port;
        port.SetScript(
            [&](std::uint8_t control) { return control == 6 ? c.status : StatusAllHigh; });
        ScanHarness scan(port);
        scan.RunCycle();
        EXPECT_EQ(scan.values.Groups.ElHB(), c.raw) << "L" << c.indicator;
        EXPECT_EQ(scan.values.ElHBBcd, c.bcd) << "L" << c.indicator;
        EXPECT_EQ(scan.sink.indicators[c.indicator], "0");
    }
}

TEST_F(ScanCycleTest, EveryCycleStartsFromZeroAndHandsOverACopy) {
    RecordingPort port;
    port.SetStatus(StatusAllLow);
    ScanHarness scan(port);
    scan.RunCycle();
    port.SetStatus(StatusAllHigh);
    scan.RunCycle();
    ASSERT_EQ(scan.sink.cycles.size(), 2u);
    // Read only after the second cycle has run, so a hand-over that shared the live record would
    // show 0 here.
    EXPECT_EQ(scan.sink.cycles[0].Groups.AzLB(), 31);
    EXPECT_EQ(scan.sink.cycles[0].AzGray, 32767);
    // All fifteen Gray bits set decode to alternating bits, 0x5555.
    EXPECT_EQ(scan.sink.cycles[0].AzBin, 21845);
    EXPECT_EQ(scan.values.Groups.AzLB(), 0);
    EXPECT_EQ(scan.sink.cycles[1].Groups.AzLB(), 0);
    EXPECT_EQ(scan.sink.cycles[1].AzDegStr, " 0.0");
}

// The hand-over says how its values were made: the four code flags, the pulses and excess
// values read in that cycle (an axis in BCD uses no excess), and when the cycle ended.
TEST_F(ScanCycleTest, HandOverCarriesTheCodesSettingsAndTimeTheCycleUsed) {
    RecordingPort port;
    ScanHarness scan(port);
    const auto start = std::chrono::steady_clock::time_point(std::chrono::hours(1));
    // The clock moves 1 ms per wait made, so the time stamp tells how many waits came before it.
    scan.context.clock = [&] { return start + std::chrono::milliseconds(scan.waits.size()); };
    SetModes(scan.modes, false, true, true, false);
    scan.values.AzPuls = 1000;
    scan.values.ElPuls = 400;
    scan.values.AzExcess = 76;
    scan.values.ElExcess = 12;
    scan.RunCycle();
    const ShownCycle& shown = scan.sink.cycles.at(0);
    EXPECT_EQ(shown.Modes, (CodeModes{false, true, true, false}));
    EXPECT_EQ(shown.Settings.AzPuls, 1000);
    EXPECT_EQ(shown.Settings.ElPuls, 400);
    // The azimuth is in BCD, so its 76 arrives as 0, while the elevation in Gray keeps its 12.
    EXPECT_EQ(shown.Settings.AzExcess, 0);
    EXPECT_EQ(shown.Settings.ElExcess, 12);
    EXPECT_EQ(shown.CycleTime, start + std::chrono::milliseconds(6)); // after the six waits
}

} // namespace
