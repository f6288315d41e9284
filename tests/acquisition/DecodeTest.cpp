/*
 * Feeds hand-made line values to DecodeAxis, which handles both axes in one call, and checks the
 * position, angle and text left in the record. In Gray mode the raw group words form one code that
 * is looked up in the inverse table; in BCD mode the separate BCD sums are added instead. The
 * angle is (position - excess) * 360 / pulses, with the excess counted as zero in BCD. One pair of
 * tables is built for the whole suite: the forward one makes test input, the inverse one goes to
 * the decoder.
 */
#include "Decode.h"

#include "LptReset.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class DecodeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildGrayTables(codes, inverse); }
    void SetUp() override {
        ResetRecord(v);
        // With 360 pulses one step is one degree, so an expected angle is simply position minus
        // excess.
        v.AzPuls = 360;
        v.ElPuls = 360;
    }
    void Decode(bool azGray, bool azBin, bool elGray, bool elBin) {
        DecodeAxis(v, CodeModes{azGray, azBin, elGray, elBin}, inverse);
    }
    // Puts a position on the azimuth lines in Gray code, split into its three groups.
    void AzimuthGrayLines(int position) {
        // The masks leave the bits in place, so the groups add up to the whole code: position 100
        // is Gray 86, split into 22, 64 and 0.
        const auto g = codes[static_cast<std::size_t>(position)];
        v.Groups.AzLB() = g & 0x1F;
        v.Groups.AzMB() = g & 0x3E0;
        v.Groups.AzHB() = g & 0x7C00;
    }

    static inline GrayTable codes{};
    static inline GrayTable inverse{};
    TEncValues v;
};

TEST_F(DecodeTest, GrayAzimuthCases) {
    struct Case {
        int position;
        std::uint16_t pulses;
        std::uint16_t excess;
        double angle;
        const char* text;
    };
    // 100 - 76 gives 24, and 32 * 360 / 1024 gives 11.25, shown as 11.3. The text keeps five
    // characters, so -65535.0 ends up as -6553.
    const Case cases[] = {
        {0, 360, 0, 0.0, " 0.0"},      {3, 360, 0, 3.0, " 3.0"},
        {100, 360, 76, 24.0, "24.0"},  {10, 360, 76, -66.0, "-66.0"},
        {32, 1024, 0, 11.25, "11.3"},  {32767, 360, 0, 32767.0, "32767"},
        {720, 360, 0, 720.0, "720.0"}, {0, 360, 65535, -65535.0, "-6553"},
    };
    for (const Case& c : cases) {
        SetUp();
        AzimuthGrayLines(c.position);
        v.AzPuls = c.pulses;
        v.AzExcess = c.excess;
        Decode(true, false, false, false);
        EXPECT_EQ(v.AzGray, codes[static_cast<std::size_t>(c.position)]) << c.position;
        EXPECT_EQ(v.AzBin, c.position);
        EXPECT_DOUBLE_EQ(v.AzDeg, c.angle) << c.position;
        EXPECT_EQ(v.AzDegStr, c.text) << c.position;
        EXPECT_EQ(v.AzExcess, c.excess); // Gray mode leaves the setting alone
    }
}

TEST_F(DecodeTest, GrayWordTwoOnTheLowGroupIsPositionThree) {
    v.Groups.AzLB() = 2;
    Decode(true, false, false, false);
    EXPECT_EQ(v.AzGray, 2);
    EXPECT_EQ(v.AzBin, 3);
    EXPECT_EQ(v.AzDegStr, " 3.0");
}

TEST_F(DecodeTest, GrayElevationUsesItsTwoGroupsAndItsOwnSettings) {
    v.Groups.ElLB() = 0x10;
    v.Groups.ElHB() = 0x200; // Gray 0x210 -> position 0x3E0 = 992
    v.ElPuls = 1024;
    // The excess is in pulses and comes off before scaling: 992 - 736 leaves 256, and 256 * 360 /
    // 1024 is 90.
    v.ElExcess = 992 - 256;
    Decode(false, false, true, false);
    EXPECT_EQ(v.ElGray, 0x210);
    EXPECT_EQ(v.ElBin, 992);
    EXPECT_DOUBLE_EQ(v.ElDeg, 90.0);
    EXPECT_EQ(v.ElDegStr, "90.0");
    EXPECT_EQ(v.AzDegStr, " 0.0");
}

TEST_F(DecodeTest, BcdSumsTheBcdGroupsIgnoresAndClearsTheExcess) {
    v.AzLBBcd = 15;
    v.AzMBBcd = 240;
    v.AzHBBcd = 0;
    // Nonzero on purpose, so the zeros expected below can only come from the decode. Had the
    // excess been used, the angle would be 255 - 76 = 179.
    v.AzGray = 1234;
    v.AzExcess = 76;
    v.Groups.AzLB() = 31; // the raw fields play no part in BCD
    Decode(false, true, false, false);
    EXPECT_EQ(v.AzBin, 255);
    EXPECT_EQ(v.AzGray, 0);
    EXPECT_EQ(v.AzExcess, 0);
    EXPECT_DOUBLE_EQ(v.AzDeg, 255.0);
    EXPECT_EQ(v.AzDegStr, "255.0");
}

TEST_F(DecodeTest, BcdElevationWithOtherPulses) {
    v.ElLBBcd = 10;
    v.ElHBBcd = 40; // 50
    v.ElPuls = 100;
    v.ElExcess = 9;
    Decode(false, false, false, true);
    EXPECT_EQ(v.ElBin, 50);
    EXPECT_DOUBLE_EQ(v.ElDeg, 180.0);
    EXPECT_EQ(v.ElExcess, 0);
    EXPECT_EQ(v.ElDegStr, "180.0");
}

// Each axis in turn: decoded once in Gray at position 1, then its box unticked while its lines
// change; the other axis stays in Gray.
TEST_F(DecodeTest, AnAxisWithNeitherCodeKeepsItsValuesButItsTextIsMadeAgain) {
    struct Axis {
        const char* name;
        std::size_t lowGroup; // in GroupValues::words
        std::size_t secondGroup;
        std::uint16_t TEncValues::*lowGroupBcd;
        std::int32_t TEncValues::*gray;
        std::int32_t TEncValues::*bin;
        double TEncValues::*deg;
        ShortText TEncValues::*text;
        CodeModes neither;
    };
    const Axis axes[] = {
        {"azimuth", 0, 1, &TEncValues::AzLBBcd, &TEncValues::AzGray, &TEncValues::AzBin,
         &TEncValues::AzDeg, &TEncValues::AzDegStr, CodeModes{false, false, true, false}},
        {"elevation", 3, 4, &TEncValues::ElLBBcd, &TEncValues::ElGray, &TEncValues::ElBin,
         &TEncValues::ElDeg, &TEncValues::ElDegStr, CodeModes{true, false, false, false}},
    };
    for (const Axis& a : axes) {
        SetUp();
        v.Groups.words[a.lowGroup] = 1;
        DecodeAxis(v, CodeModes{true, false, true, false}, inverse);
        ASSERT_EQ(v.*a.bin, 1) << a.name;
        ASSERT_EQ(v.*a.text, " 1.0") << a.name;

        // The lines now read Gray 35, which is position 61, and BCD 9, so decoding in either code
        // would move the values off 1.
        v.Groups.words[a.lowGroup] = 3;
        v.Groups.words[a.secondGroup] = 32;
        v.*a.lowGroupBcd = 9;
        v.*a.text = "stale";
        DecodeAxis(v, a.neither, inverse);
        EXPECT_EQ(v.*a.gray, 1) << a.name;
        EXPECT_EQ(v.*a.bin, 1) << a.name;
        EXPECT_DOUBLE_EQ(v.*a.deg, 1.0) << a.name;
        EXPECT_EQ(v.*a.text, " 1.0") << a.name;
    }
}

TEST_F(DecodeTest, ZeroPulsesLeaveThatAngleUndefinedAndTheOtherAxisIntact) {
    for (bool bcd : {false, true}) {
        SetUp();
        v.AzPuls = 0;
        AzimuthGrayLines(5);
        // Both codes get position 5, so one set of checks serves both passes.
        v.AzLBBcd = 5;
        v.Groups.ElLB() = 1;
        Decode(!bcd, bcd, true, false);
        // NaN equals nothing, itself included, so an equality check could not pass here.
        EXPECT_TRUE(std::isnan(v.AzDeg));
        EXPECT_EQ(v.AzDegStr, "---.-");
        EXPECT_EQ(v.AzBin, 5); // the position is still shown
        EXPECT_DOUBLE_EQ(v.ElDeg, 1.0);
        EXPECT_EQ(v.ElDegStr, " 1.0");
    }
}

} // namespace
