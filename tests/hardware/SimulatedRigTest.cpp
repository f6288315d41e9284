#include "SimulatedRig.h"

#include "Multiplexer.h"
#include "VirtualClock.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace std::chrono_literals;

constexpr std::uint16_t Status = 0x379;
constexpr std::uint16_t Control = 0x37A;

std::uint8_t Select(SimulatedRig& rig, std::uint8_t control) {
    EXPECT_EQ(rig.OutWord(Control, static_cast<std::uint16_t>(control * 0x101)), 0);
    const PortRead read = rig.InWord(Status);
    EXPECT_EQ(read.error, 0);
    return static_cast<std::uint8_t>(read.word & 0xFF);
}

TEST(EncoderOutputTest, GrayAndBcdWords) {
    struct Case {
        EncoderCode code;
        int position;
        int lines;
        std::uint16_t word;
    };
    const Case cases[] = {
        {EncoderCode::Gray, 0, 15, 0},        {EncoderCode::Gray, 2, 15, 3},
        {EncoderCode::Gray, 3, 15, 2},        {EncoderCode::Gray, 32767, 15, 0x4000},
        {EncoderCode::Gray, 1023, 10, 0x200}, {EncoderCode::Gray, 1024, 10, 0x200},
        {EncoderCode::Bcd, 359, 15, 0x359},   {EncoderCode::Bcd, 7999, 15, 0x7999},
        {EncoderCode::Bcd, 8000, 15, 0x0000}, {EncoderCode::Bcd, 90, 10, 0x090},
        {EncoderCode::Bcd, 399, 10, 0x399},   {EncoderCode::Bcd, 400, 10, 0x000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncoderOutput(c.code, c.position, c.lines), c.word)
            << (c.code == EncoderCode::Gray ? "Gray " : "BCD ") << c.position;
    }
}

TEST(EncoderOutputTest, SymmetricExcessOnlyForAnEvenStepCount) {
    const std::pair<int, std::optional<int>> cases[] = {
        {360, 76},
        {1000, 12},
        {100, 14},
        {8000, 96},
        {1024, 0},
        {32768, 0},
        {2, 0},
        {6, 1},
        {720, 152},
        {361, std::nullopt},
        {1, std::nullopt},
        {0, std::nullopt},
    };
    for (const auto& [steps, excess] : cases) {
        EXPECT_EQ(SymmetricExcess(steps), excess) << steps;
    }
}

TEST(RigLinesTest, NamesGroupsAndPinsOfTheLines) {
    struct Row {
        int indicator;
        const char* name;
        const char* group;
        int pin;
    };
    const Row rows[] = {
        {0, "L0", "Az-LB", 15},   {4, "L4", "Az-LB", 11},   {7, "L7", "Az-MB", 12},
        {9, "L9", "Az-MB", 11},   {10, "L10", "Az-HB", 15}, {14, "L14", "Az-HB", 11},
        {50, "L50", "El-LB", 15}, {53, "L53", "El-LB", 10}, {56, "L56", "El-HB", 13},
        {59, "L59", "El-HB", 11},
    };
    for (const Row& row : rows) {
        const int index = RigLineIndex(row.indicator);
        ASSERT_GE(index, 0) << row.name;
        const RigLine& line = RigLines()[static_cast<std::size_t>(index)];
        EXPECT_EQ(line.indicator, row.indicator);
        EXPECT_STREQ(line.name, row.name);
        EXPECT_STREQ(MultiplexerGroups[static_cast<std::size_t>(line.group)].name, row.group);
        EXPECT_EQ(line.pin, row.pin) << row.name;
    }
    for (int nothing : {-1, 15, 49, 60}) {
        EXPECT_EQ(RigLineIndex(nothing), -1) << nothing;
    }
}

// Group bits 4..0 sit on pins 11, 10, 12, 13, 15 = status bits 7..3. A line is low where its
// output bit is 1; Busy (bit 7) is inverted by the port; bits 0..2 read 1.
TEST(SimulatedRigTest, SelectedGroupAppearsOnTheStatusLines) {
    SimulatedRig rig;
    rig.SetAzimuthCode(EncoderCode::Bcd);
    rig.SetStepsPerTurn(RigAxis::Azimuth, 8000);
    rig.SetAzimuth(1234); // 0x1234: Az-LB 10100, Az-MB 10001, Az-HB 00100
    rig.SetElevationCode(EncoderCode::Bcd);
    rig.SetStepsPerTurn(RigAxis::Elevation, 400);
    rig.SetElevation(359); // 0x359: El-LB 11001, El-HB 11010
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {
        {2, 0xDF}, // 10100: pins 12, 11 low: bit 5 clear, bit 7 set
        {1, 0xF7}, // 10001: pins 15, 11 low: bit 3 clear, bit 7 set
        {0, 0x5F}, // 00100: pin 12 low: bit 5 clear
        {7, 0xB7}, // 11001: pins 15, 10, 11 low: bits 3, 6 clear, bit 7 set
        {6, 0xAF}, // 11010: pins 13, 10, 11 low: bits 4, 6 clear, bit 7 set
        {3, 0x7F}, {5, 0x7F}, {4, 0x7F}, {0xFF, 0x7F},
    };
    for (const auto& [control, status] : cases) {
        EXPECT_EQ(Select(rig, control), status) << "control " << int(control);
    }
}

TEST(SimulatedRigTest, NoGroupSelectedReadsAllLinesHigh) {
    SimulatedRig rig;
    rig.SetStepsPerTurn(RigAxis::Azimuth, 32768);
    rig.SetAzimuth(32767);
    EXPECT_EQ(Select(rig, 5), 0x7F);
}

TEST(SimulatedRigTest, LatchHoldsTheOutputsUntilReleased) {
    SimulatedRig rig;
    rig.SetAzimuthCode(EncoderCode::Bcd);
    rig.SetAzimuth(5);
    Select(rig, 3);
    rig.SetAzimuth(3);
    rig.SetAzimuthCode(EncoderCode::Gray);
    EXPECT_EQ(rig.LatchedAzimuth(), 5);
    EXPECT_EQ(Select(rig, 2), 0x57); // BCD 5 = 00101, latched: pins 15, 12 low
    Select(rig, 5);
    EXPECT_EQ(Select(rig, 2), 0x6F); // Gray of 3 = 00010, live: pin 13 low
}

TEST(SimulatedRigTest, WordAccessReachesTwoRegistersLikeTheHardware) {
    SimulatedRig rig;
    EXPECT_EQ(rig.OutWord(0x378, 0x1234), 0);
    EXPECT_EQ(rig.DataRegister(), 0x34); // 0x12 went to the read-only status address
    EXPECT_EQ(rig.OutWord(0x37A, 0x0607), 0);
    EXPECT_EQ(rig.ControlRegister(), 0x07);       // the high byte lands in base + 3, ignored
    EXPECT_EQ(rig.InWord(0x379).word >> 8, 0x07); // reading status also brings the control byte
}

TEST(SimulatedRigTest, DefaultsAreTodaysRig) {
    SimulatedRig rig;
    for (RigAxis axis : {RigAxis::Azimuth, RigAxis::Elevation}) {
        const RigAxisSettings s = rig.Settings(axis);
        EXPECT_EQ(s.stepsPerTurn, 360);
        EXPECT_EQ(s.code, EncoderCode::Gray);
        EXPECT_EQ(s.excess, 0);
        EXPECT_EQ(s.motion.kind, MotionKind::Stopped);
        EXPECT_EQ(rig.Position(axis), 0);
    }
    EXPECT_EQ(rig.Faults(), RigFaults{});
}

TEST(SimulatedRigTest, SettingsAreHeldWithinWhatTheEncoderCanDo) {
    SimulatedRig rig;
    const auto az = RigAxis::Azimuth;
    const auto el = RigAxis::Elevation;
    rig.SetStepsPerTurn(az, 0);
    EXPECT_EQ(rig.Settings(az).stepsPerTurn, 1);
    rig.SetStepsPerTurn(az, 40000);
    EXPECT_EQ(rig.Settings(az).stepsPerTurn, 32768);
    rig.SetStepsPerTurn(el, 2000);
    EXPECT_EQ(rig.Settings(el).stepsPerTurn, 1024);
    rig.SetPosition(az, 20000);
    rig.SetPosition(el, 1000);

    // BCD carries 0..7999 and 0..399: the steps are cut, the position taken modulo.
    rig.SetCode(az, EncoderCode::Bcd);
    rig.SetCode(el, EncoderCode::Bcd);
    EXPECT_EQ(rig.Settings(az).stepsPerTurn, 8000);
    EXPECT_EQ(rig.Settings(el).stepsPerTurn, 400);
    EXPECT_EQ(rig.Position(az), 4000);
    EXPECT_EQ(rig.Position(el), 200);
    rig.SetStepsPerTurn(az, 9000);
    EXPECT_EQ(rig.Settings(az).stepsPerTurn, 8000);
    rig.SetCode(az, EncoderCode::Gray); // back to Gray: the steps stay
    EXPECT_EQ(rig.Settings(az).stepsPerTurn, 8000);

    rig.SetExcess(az, 40000);
    EXPECT_EQ(rig.Settings(az).excess, 32767);
    rig.SetExcess(el, 2000);
    EXPECT_EQ(rig.Settings(el).excess, 1023);
    rig.SetExcess(el, -5);
    EXPECT_EQ(rig.Settings(el).excess, 0);

    // Positions wrap around a turn, either way.
    rig.SetStepsPerTurn(az, 360);
    rig.SetPosition(az, 400);
    EXPECT_EQ(rig.Position(az), 40);
    rig.SetPosition(az, -1);
    EXPECT_EQ(rig.Position(az), 359);
    rig.SetStepsPerTurn(az, 100); // 359 modulo 100
    EXPECT_EQ(rig.Position(az), 59);

    // Sweep bounds are held within the turn.
    rig.SetMotion(az, {MotionKind::Sweeping, 1.0, -20, 500});
    EXPECT_EQ(rig.Settings(az).motion, (AxisMotion{MotionKind::Sweeping, 1.0, 0, 99}));
}

TEST(SimulatedRigTest, ExcessGrayPutsOutTheCodeOfPositionPlusExcess) {
    SimulatedRig rig;
    rig.SetExcess(RigAxis::Azimuth, 76);
    rig.SetAzimuth(359);             // Gray(435) = 1 0110 1010: Az-LB 01010, Az-MB 01011
    EXPECT_EQ(Select(rig, 2), 0x2F); // pins 13, 10 low
    EXPECT_EQ(Select(rig, 1), 0x27); // pins 15, 13, 10 low
    rig.SetCode(RigAxis::Azimuth, EncoderCode::Bcd); // BCD has no excess: 0x359
    Select(rig, 5);
    EXPECT_EQ(Select(rig, 2), 0xB7); // 11001: pins 15, 10, 11 low
}

// The motion runs on the rig's clock: here a virtual one.
class RigMotionTest : public ::testing::Test {
protected:
    VirtualClock clock;
    SimulatedRig rig{clock.Clock()};
    static constexpr RigAxis az = RigAxis::Azimuth;
    static constexpr RigAxis el = RigAxis::Elevation;
};

TEST_F(RigMotionTest, TurningWrapsAtTheStepsPerTurnBothWays) {
    rig.SetPosition(az, 350);
    rig.SetMotion(az, {MotionKind::Turning, 6.0, 0, 0});
    const std::pair<std::chrono::milliseconds, int> upwards[] = {
        {0ms, 350}, {1000ms, 356}, {1500ms, 359}, {1667ms, 0}, {2000ms, 2}, {62000ms, 2}};
    auto elapsed = 0ms;
    for (const auto& [at, position] : upwards) {
        clock.Advance(at - elapsed);
        elapsed = at;
        EXPECT_EQ(rig.Position(az), position) << at.count() << " ms";
    }

    rig.SetStepsPerTurn(el, 1024);
    rig.SetPosition(el, 3);
    rig.SetMotion(el, {MotionKind::Turning, -4.0, 0, 0});
    clock.Advance(1s);
    EXPECT_EQ(rig.Position(el), 1023);
    clock.Advance(250ms);
    EXPECT_EQ(rig.Position(el), 1022);
}

TEST_F(RigMotionTest, SweepTurnsBackAtBothBoundsHoldingEachForOneStep) {
    rig.SetPosition(el, 12);
    rig.SetMotion(el, {MotionKind::Sweeping, 2.0, 14, 10});
    const int every500ms[] = {12, 13, 14, 13, 12, 11, 10, 11, 12, 13, 14, 13};
    for (int expected : every500ms) {
        EXPECT_EQ(rig.Position(el), expected);
        clock.Advance(500ms);
    }
}

TEST_F(RigMotionTest, ASweepStartsFromTheNearerBoundAndTheWayTheAxisWasGoing) {
    rig.SetPosition(el, 300);
    rig.SetMotion(el, {MotionKind::Sweeping, 1.0, 0, 90});
    EXPECT_EQ(rig.Position(el), 90);
    clock.Advance(1s);
    EXPECT_EQ(rig.Position(el), 89);

    rig.SetPosition(az, 50);
    rig.SetMotion(az, {MotionKind::Turning, -1.0, 0, 0});
    rig.SetMotion(az, {MotionKind::Sweeping, 1.0, 0, 100}); // was going down
    clock.Advance(1s);
    EXPECT_EQ(rig.Position(az), 49);
}

TEST_F(RigMotionTest, ASpeedChangeMidWayContinuesFromWhereTheAxisStands) {
    rig.SetMotion(az, {MotionKind::Turning, 6.0, 0, 0});
    clock.Advance(2500ms);
    EXPECT_EQ(rig.Position(az), 15);
    rig.SetMotion(az, {MotionKind::Turning, -4.0, 0, 0});
    EXPECT_EQ(rig.Position(az), 15);
    clock.Advance(1s);
    EXPECT_EQ(rig.Position(az), 11);
    clock.Advance(3500ms); // 15 - 18 = -3
    EXPECT_EQ(rig.Position(az), 357);

    // A fraction of a step carries over: 0.75 + 0.25 reaches the next step.
    rig.SetPosition(az, 0);
    rig.SetMotion(az, {MotionKind::Turning, 0.5, 0, 0});
    clock.Advance(1500ms);
    EXPECT_EQ(rig.Position(az), 0);
    rig.SetMotion(az, {MotionKind::Turning, 1.0, 0, 0});
    clock.Advance(250ms);
    EXPECT_EQ(rig.Position(az), 1);

    // A sweep on its way down keeps going down at the new speed.
    rig.SetMotion(el, {MotionKind::Sweeping, 2.0, 0, 10});
    clock.Advance(7s); // up to 10, back down to 6
    EXPECT_EQ(rig.Position(el), 6);
    rig.SetMotion(el, {MotionKind::Sweeping, 1.0, 0, 10});
    clock.Advance(1s);
    EXPECT_EQ(rig.Position(el), 5);
    clock.Advance(5s);
    EXPECT_EQ(rig.Position(el), 0);
    clock.Advance(1s);
    EXPECT_EQ(rig.Position(el), 1);
}

TEST_F(RigMotionTest, DefaultMotionStopsWhereItIs) {
    rig.SetAzimuth(359);
    rig.SetElevation(90);
    rig.StartMotion();
    EXPECT_EQ(rig.Settings(az).motion.kind, MotionKind::Turning);
    EXPECT_EQ(rig.Settings(az).motion.speed, 6.0);
    EXPECT_EQ(rig.Settings(el).motion, (AxisMotion{MotionKind::Sweeping, 2.0, 0, 90}));
    clock.Advance(1s);
    EXPECT_EQ(rig.Azimuth(), 5);
    EXPECT_EQ(rig.Elevation(), 88); // at the top it turns back down
    rig.StopMotion();
    clock.Advance(10s);
    EXPECT_EQ(rig.Azimuth(), 5);
    EXPECT_EQ(rig.Elevation(), 88);
    EXPECT_EQ(rig.Settings(az).motion.speed, 6.0);
    EXPECT_EQ(rig.Settings(el).motion.kind, MotionKind::Stopped);
}

// Setting one axis while the rig moves leaves the other where its motion had taken it.
TEST_F(RigMotionTest, SettingOneAxisWhileMovingKeepsTheOther) {
    rig.StartMotion();
    clock.Advance(5s);
    EXPECT_EQ(rig.Azimuth(), 30);
    EXPECT_EQ(rig.Elevation(), 10);
    rig.SetAzimuth(100);
    EXPECT_EQ(rig.Elevation(), 10);
    clock.Advance(1s);
    EXPECT_EQ(rig.Azimuth(), 106);
    EXPECT_EQ(rig.Elevation(), 12);
    rig.SetElevation(50);
    EXPECT_EQ(rig.Azimuth(), 106);
    clock.Advance(1s);
    EXPECT_EQ(rig.Azimuth(), 112);
    EXPECT_EQ(rig.Elevation(), 52);
}

TEST_F(RigMotionTest, LatchTakesTheInstantOfTheWrite) {
    rig.SetMotion(az, {MotionKind::Turning, 10.0, 0, 0});
    clock.Advance(1s);
    Select(rig, 3);
    clock.Advance(1s);
    EXPECT_EQ(rig.LatchedAzimuth(), 10);
    EXPECT_EQ(Select(rig, 2), 0x07); // Gray of 10 = 01111, not of 20 = 11110
}

TEST(RigFaultTableTest, SwapsPairUpAndLinesLeftWithoutPartnerAreHealthy) {
    SimulatedRig rig;
    const LineFault swapL2{LineFaultKind::Swapped, 2};
    ASSERT_TRUE(rig.SetLineFault(1, swapL2));
    EXPECT_EQ(rig.Faults().Line(1), swapL2);
    EXPECT_EQ(rig.Faults().Line(2), (LineFault{LineFaultKind::Swapped, 1}));

    ASSERT_TRUE(rig.SetLineFault(57, {LineFaultKind::Swapped, 1})); // L1 moves to L57
    EXPECT_EQ(rig.Faults().Line(2), LineFault{});
    EXPECT_EQ(rig.Faults().Line(1), (LineFault{LineFaultKind::Swapped, 57}));
    EXPECT_EQ(rig.Faults().Line(57), (LineFault{LineFaultKind::Swapped, 1}));

    ASSERT_TRUE(rig.SetLineFault(57, {LineFaultKind::StuckActive, -1}));
    EXPECT_EQ(rig.Faults().Line(1), LineFault{});
    EXPECT_EQ(rig.Faults().Line(57), (LineFault{LineFaultKind::StuckActive, -1}));

    const RigFaults before = rig.Faults();
    const std::pair<int, LineFault> refused[] = {
        {15, {LineFaultKind::StuckActive, -1}},
        {49, {LineFaultKind::Floating, -1}},
        {60, {}},
        {3, {LineFaultKind::Swapped, 3}},
        {3, {LineFaultKind::Swapped, 20}},
        {3, {LineFaultKind::Swapped, -1}},
    };
    for (const auto& [line, fault] : refused) {
        EXPECT_FALSE(rig.SetLineFault(line, fault)) << line;
    }
    EXPECT_EQ(rig.Faults(), before);
}

// A port whose reads fail, as with the card removed: every read says EIO; writes still reach
// the registers; clearing the faults mends it.
TEST(SimulatedRigTest, PortReadsFailUntilTheFaultIsCleared) {
    SimulatedRig rig;
    rig.SetAzimuth(300);
    rig.SetPortReadsFail(true);
    EXPECT_TRUE(rig.Faults().portReadsFail);
    EXPECT_EQ(rig.OutWord(Control, 0x0202), 0);
    EXPECT_EQ(rig.ControlRegister(), 2);
    for (std::uint16_t address : {Status, Control}) {
        EXPECT_EQ(rig.InWord(address).error, EIO) << address;
    }
    rig.ClearFaults();
    const PortRead read = rig.InWord(Status);
    EXPECT_EQ(read.error, 0);
    EXPECT_EQ(read.word & 0xFF, 0xAF); // Gray 442: Az-LB 11010
}

TEST(RigFaultTableTest, OneCallClearsEveryFault) {
    SimulatedRig rig;
    rig.SetPortReadsFail(true);
    rig.SetLineFault(0, {LineFaultKind::StuckInactive, -1});
    rig.SetLineFault(14, {LineFaultKind::Swapped, 59});
    rig.SetLineFault(55, {LineFaultKind::Floating, -1});
    rig.SetMultiplexerFaults({true, 2, 1, true});
    EXPECT_EQ(rig.Faults().multiplexer, (MultiplexerFaults{true, 2, 1, true}));
    rig.ClearFaults();
    EXPECT_EQ(rig.Faults(), RigFaults{});

    rig.SetMultiplexerFaults({false, 3, 1, false}); // there is no select bit 3
    EXPECT_EQ(rig.Faults().multiplexer, MultiplexerFaults{});
}

// The status register under faults, with the rig standing at azimuth 300 (Gray 442: Az-LB
// 11010, Az-MB 01101, Az-HB 00000) and elevation 45 (Gray 59: El-LB 11011, El-HB 00001).
class RigFaultStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.SetAzimuth(300);
        rig.SetElevation(45);
    }
    VirtualClock clock;
    SimulatedRig rig{clock.Clock()};
};

TEST_F(RigFaultStatusTest, LineFaultsChangeOnlyTheirOwnLine) {
    struct Case {
        int line;
        LineFault fault;
        std::uint8_t control;
        std::uint8_t status;
    };
    const Case cases[] = {
        {0, {}, 2, 0xAF},                                  // 11010: healthy
        {0, {LineFaultKind::StuckActive, -1}, 2, 0xA7},    // 11011
        {1, {LineFaultKind::StuckInactive, -1}, 2, 0xBF},  // 11000
        {4, {LineFaultKind::StuckInactive, -1}, 2, 0x2F},  // 01010: Busy follows
        {9, {LineFaultKind::StuckActive, -1}, 1, 0x97},    // 11101
        {59, {LineFaultKind::StuckActive, -1}, 6, 0xF7},   // 10001
        {50, {LineFaultKind::StuckInactive, -1}, 6, 0x77}, // El-HB unchanged: 00001
        {1, {LineFaultKind::Swapped, 2}, 2, 0x9F},         // 11100
        {4, {LineFaultKind::Swapped, 9}, 2, 0x2F},         // 01010: L4 shows L9 (high)
        {4, {LineFaultKind::Swapped, 9}, 1, 0x97},         // 11101: L9 shows L4 (low)
        {2, {LineFaultKind::Swapped, 50}, 2, 0x8F},        // 11110: L2 shows L50 (low)
        {2, {LineFaultKind::Swapped, 50}, 7, 0xAF},        // 11010: L50 shows L2 (high)
    };
    for (const Case& c : cases) {
        rig.ClearFaults();
        ASSERT_TRUE(rig.SetLineFault(c.line, c.fault));
        EXPECT_EQ(Select(rig, c.control), c.status)
            << "L" << c.line << " control " << int(c.control);
    }
}

TEST_F(RigFaultStatusTest, MultiplexerFaultsChangeWhatIsRouted) {
    struct Case {
        MultiplexerFaults faults;
        std::uint8_t control;
        std::uint8_t status;
    };
    const Case cases[] = {
        {{true, -1, 0, false}, 2, 0x7F}, // unplugged: all lines high
        {{true, -1, 0, false}, 7, 0x7F},
        {{false, 0, 1, false}, 0, 0x17}, // 0 is seen as 1: Az-MB, 01101
        {{false, 0, 1, false}, 2, 0x7F}, // 2 is seen as 3: nothing routed
        {{false, 1, 1, false}, 0, 0xAF}, // 0 is seen as 2: Az-LB, 11010
        {{false, 2, 0, false}, 6, 0xAF}, // 6 is seen as 2
        {{false, 2, 1, false}, 2, 0x77}, // 2 is seen as 6: El-HB, 00001
        {{false, 1, 0, false}, 7, 0x7F}, // 7 is seen as 5: nothing routed
    };
    for (const Case& c : cases) {
        rig.SetMultiplexerFaults(c.faults);
        EXPECT_EQ(Select(rig, c.control), c.status) << "control " << int(c.control);
    }
}

// The two wires exchange places: each shows its partner's level as the encoder puts it out
// at that moment, which the latch holds like any other.
TEST_F(RigFaultStatusTest, SwapShowsThePartnerAsLatched) {
    rig.SetAzimuth(0);   // Az-LB 00000
    rig.SetElevation(1); // El-LB 00001
    rig.SetLineFault(0, {LineFaultKind::Swapped, 50});
    Select(rig, 3);
    rig.SetElevation(0);
    EXPECT_EQ(Select(rig, 2), 0x77); // L0 shows L50 as latched: low
    Select(rig, 5);
    EXPECT_EQ(Select(rig, 2), 0x7F); // released: L50 is high now
}

TEST_F(RigFaultStatusTest, BrokenLatchShowsTheEncoderAsItStandsAtEachRead) {
    rig.SetAzimuth(0);
    rig.SetMotion(RigAxis::Azimuth, {MotionKind::Turning, 1.0, 0, 0});
    rig.SetMultiplexerFaults({false, -1, 0, true});
    Select(rig, 3);
    clock.Advance(2s); // Gray of 2 = 00011
    EXPECT_EQ(Select(rig, 2), 0x67);
    clock.Advance(1s); // Gray of 3 = 00010
    EXPECT_EQ(Select(rig, 2), 0x6F);

    rig.SetMultiplexerFaults({});
    Select(rig, 3); // a working latch holds 3
    clock.Advance(1s);
    EXPECT_EQ(Select(rig, 2), 0x6F);
}

// Select bit 1 stuck at 1: 1 is seen as 3 and latches again in mid-cycle, 5 is seen as 7 and
// never releases.
TEST_F(RigFaultStatusTest, BrokenSelectLineLatchesAgainAndNeverReleases) {
    rig.SetAzimuth(0);
    rig.SetMotion(RigAxis::Azimuth, {MotionKind::Turning, 1.0, 0, 0});
    rig.SetMultiplexerFaults({false, 1, 1, false});
    Select(rig, 3);
    clock.Advance(4s);
    Select(rig, 1);
    EXPECT_EQ(rig.LatchedAzimuth(), 4);
    clock.Advance(3s);
    Select(rig, 5);
    EXPECT_EQ(rig.LatchedAzimuth(), 4);
    EXPECT_EQ(Select(rig, 2), 0x4F); // still latched at 4: Gray 00110
}

TEST_F(RigFaultStatusTest, FloatingLineTakesBothLevelsFromASeededSource) {
    rig.SetLineFault(2, {LineFaultKind::Floating, -1}); // Az-LB 11x10
    const auto reads = [&](std::uint64_t seed) {
        rig.SeedFloating(seed);
        std::vector<int> statuses;
        for (int i = 0; i < 32; ++i) {
            statuses.push_back(Select(rig, 2));
        }
        return statuses;
    };
    const std::vector<int> first = reads(7);
    EXPECT_EQ(std::set<int>(first.begin(), first.end()), (std::set<int>{0xAF, 0x8F}));
    EXPECT_EQ(reads(7), first);
    EXPECT_NE(reads(8), first);
    EXPECT_EQ(Select(rig, 1), 0x17); // Az-MB 01101 untouched: pins 15, 12, 10 low
}

} // namespace
