#include "SimulatedRig.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr std::uint16_t Status = 0x379;
constexpr std::uint16_t Control = 0x37A;

std::uint8_t Select(SimulatedRig& rig, std::uint8_t control) {
    rig.OutWord(Control, static_cast<std::uint16_t>(control * 0x101));
    return static_cast<std::uint8_t>(rig.InWord(Status) & 0xFF);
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

// Group bits 4..0 sit on pins 11, 10, 12, 13, 15 = status bits 7..3. A line is low where its
// output bit is 1; Busy (bit 7) is inverted by the port; bits 0..2 read 1.
TEST(SimulatedRigTest, SelectedGroupAppearsOnTheStatusLines) {
    SimulatedRig rig;
    rig.SetAzimuthCode(EncoderCode::Bcd);
    rig.SetAzimuth(1234);  // BCD 0x1234 = 0b0001'0010'0011'0100
    rig.SetElevation(359); // BCD 0x359 = 0b11'0101'1001
    rig.SetElevationCode(EncoderCode::Bcd);
    struct Case {
        std::uint8_t control;
        unsigned lines; // group value, bit 4 = pin 11
    };
    const Case cases[] = {
        {2, 0x1234 & 0x1F},
        {1, (0x1234 >> 5) & 0x1F},
        {0, (0x1234 >> 10) & 0x1F},
        {7, 0x359 & 0x1F},
        {6, (0x359 >> 5) & 0x1F},
        {3, 0},
        {5, 0},
        {4, 0},
        {0xFF, 0},
    };
    for (const Case& c : cases) {
        const unsigned levels = ~c.lines & 0x1F;
        const unsigned expected = 0x07 | ((levels & 0x0F) << 3) | ((c.lines & 0x10) << 3);
        EXPECT_EQ(Select(rig, c.control), expected) << "control " << int(c.control);
    }
}

TEST(SimulatedRigTest, NoGroupSelectedReadsAllLinesHigh) {
    SimulatedRig rig;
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
    EXPECT_EQ(Select(rig, 2), 0x07 | ((~0x05u & 0x0F) << 3)); // BCD 5, latched
    Select(rig, 5);
    EXPECT_EQ(Select(rig, 2), 0x07 | ((~0x02u & 0x0F) << 3)); // Gray of 3 = 2, live
}

TEST(SimulatedRigTest, WordAccessReachesTwoRegistersLikeTheHardware) {
    SimulatedRig rig;
    rig.OutWord(0x378, 0x1234);
    EXPECT_EQ(rig.DataRegister(), 0x34); // 0x12 went to the read-only status address
    rig.OutWord(0x37A, 0x0607);
    EXPECT_EQ(rig.ControlRegister(), 0x07);  // the high byte lands in base + 3, ignored
    EXPECT_EQ(rig.InWord(0x379) >> 8, 0x07); // reading status also brings the control byte
}

TEST(SimulatedRigTest, MotionStaysWithinItsRangesAndStopsWhereItIs) {
    SimulatedRig rig;
    rig.SetAzimuth(359);
    rig.SetElevation(90);
    rig.StartMotion();
    for (int i = 0; i < 100; ++i) {
        EXPECT_GE(rig.Azimuth(), 0);
        EXPECT_LT(rig.Azimuth(), 360);
        EXPECT_GE(rig.Elevation(), 0);
        EXPECT_LE(rig.Elevation(), 90);
    }
    rig.StopMotion();
    const int az = rig.Azimuth();
    EXPECT_EQ(rig.Azimuth(), az);
}

// Setting one axis while the rig moves leaves the other where its motion had taken it.
TEST(SimulatedRigTest, SettingOneAxisWhileMovingKeepsTheOther) {
    SimulatedRig rig;
    rig.StartMotion();
    for (int i = 0; i < 500 && rig.Elevation() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const int elevation = rig.Elevation();
    ASSERT_GE(elevation, 2);
    rig.SetAzimuth(100);
    EXPECT_GE(rig.Elevation(), elevation);
    EXPECT_GE(rig.Azimuth(), 100);
    const int azimuth = rig.Azimuth();
    rig.SetElevation(50);
    EXPECT_GE(rig.Azimuth(), azimuth);
    EXPECT_GE(rig.Elevation(), 50);
}

} // namespace
