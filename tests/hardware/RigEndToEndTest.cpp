// The scan cycle, the port component and the simulated rig together, in virtual time.

#include "ScanHarness.h"
#include "SimulatedRig.h"

#include <gtest/gtest.h>

namespace {

// Drives complete scan cycles against a simulated rig and checks the decoded words and angle texts
// that reach the harness's sink. Each test sets the rig up, builds a ScanHarness on it and calls
// RunCycle, which leaves one more entry in sink.cycles. Modes, excess and pulse counts belong to
// the harness, not the rig, so a test has to make both sides agree.
class RigEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLptUnit(); }
};

TEST_F(RigEndToEndTest, OneCycleDecodesTheRigsPositionsInEitherCode) {
    struct Case {
        EncoderCode code;
        int az, el;
        std::int32_t azBin, elBin;
        const char *azText, *elText;
        std::int32_t azGray;
    };
    // The angle texts stop at five characters: 1023 keeps its point but loses the zero, 32767
    // loses both. Gray is n ^ (n >> 1), so 359 ^ 179 = 468; BCD rows expect 0.
    const Case cases[] = {
        {EncoderCode::Gray, 0, 0, 0, 0, " 0.0", " 0.0", 0},
        {EncoderCode::Gray, 359, 90, 359, 90, "359.0", "90.0", 468},
        {EncoderCode::Gray, 32767, 1023, 32767, 1023, "32767", "1023.", 16384},
        {EncoderCode::Gray, 12345, 682, 12345, 682, "12345", "682.0", 10277},
        {EncoderCode::Bcd, 0, 0, 0, 0, " 0.0", " 0.0", 0},
        {EncoderCode::Bcd, 359, 90, 359, 90, "359.0", "90.0", 0},
        {EncoderCode::Bcd, 7999, 399, 7999, 399, "7999.", "399.0", 0},
        {EncoderCode::Bcd, 1234, 45, 1234, 45, "1234.", "45.0", 0},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, so each row resets the unit again before its own
        // harness is built.
        ResetLptUnit();
        SimulatedRig rig;
        rig.SetAzimuthCode(c.code);
        rig.SetElevationCode(c.code);
        // Encoders with as many steps as their code can carry, so every line is used.
        rig.SetStepsPerTurn(RigAxis::Azimuth, MaxStepsPerTurn(RigAxis::Azimuth, c.code));
        rig.SetStepsPerTurn(RigAxis::Elevation, MaxStepsPerTurn(RigAxis::Elevation, c.code));
        // Positions wrap at the steps per turn, so those come first: at the default 360, 32767
        // would become 7.
        rig.SetAzimuth(c.az);
        rig.SetElevation(c.el);
        ScanHarness scan(rig);
        const bool gray = c.code == EncoderCode::Gray;
        SetModes(scan.modes, gray, !gray, gray, !gray);
        scan.RunCycle();
        ASSERT_EQ(scan.sink.cycles.size(), 1u);
        const ShownCycle& shown = scan.sink.cycles[0];
        EXPECT_EQ(shown.AzBin, c.azBin) << c.az;
        EXPECT_EQ(shown.ElBin, c.elBin) << c.el;
        EXPECT_EQ(shown.AzDegStr, c.azText) << c.az;
        EXPECT_EQ(shown.ElDegStr, c.elText) << c.el;
        EXPECT_EQ(shown.AzGray, c.azGray) << c.az;
    }
}

TEST_F(RigEndToEndTest, AllFiveGroupsComeFromTheLatchedInstant) {
    SimulatedRig rig;
    rig.SetAzimuth(31); // Gray 0b10000: a single line in "Az-LB"
    ScanHarness scan(rig);
    int waits = 0;
    // Replaces the harness's sleep, so it has to run the port component's idle handler itself.
    scan.context.sleep = [&](unsigned) {
        if (++waits == 2) {
            rig.SetAzimuth(32); // moves after the latch: Gray 0b110000 spans two groups
        }
        bool done = true;
        scan.lpt.DoIdle(nullptr, done);
    };
    scan.RunCycle();
    // Both positions give Az-LB 10000; only Az-MB differs, so an unlatched read would decode to
    // 32.
    EXPECT_EQ(scan.sink.cycles.at(0).AzBin, 31);
    scan.RunCycle();
    EXPECT_EQ(scan.sink.cycles.at(1).AzBin, 32);
}

TEST_F(RigEndToEndTest, ExcessAndPulsesApplyToTheRigsPosition) {
    SimulatedRig rig;
    rig.SetAzimuth(100);
    ScanHarness scan(rig);
    scan.values.AzExcess = 76;
    scan.values.ElPuls = 1024;
    rig.SetElevation(32);
    scan.RunCycle();
    // 100 - 76 = 24, and 32 x 360 / 1024 = 11.25, shown rounded to 11.3.
    EXPECT_EQ(scan.sink.cycles.at(0).AzDegStr, "24.0");
    EXPECT_EQ(scan.sink.cycles.at(0).ElDegStr, "11.3");
}

} // namespace
