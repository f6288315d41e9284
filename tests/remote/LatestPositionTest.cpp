// The position served from the shown cycles: the same doubles the main window's angle texts
// round, nothing for an axis without an angle, and nothing once no cycle came for 2 s.

#include "LatestPosition.h"

#include "AngleText.h"
#include "Decode.h"
#include "EncoderWiring.h"
#include "PositionReply.h"
#include "ScanGrayTables.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool SameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Axes {
    int azimuthWord = 0; // the 15 azimuth lines as a word, group by group
    int elevationWord = 0;
};

// A cycle as the scan worker decodes and hands it over, from the lines' words, the code modes
// and the settings; the record keeps what earlier cycles left, as the program's does.
ShownCycle Decoded(TEncValues& record, const Axes& lines, const CodeModes& modes,
                   const DecodeSettings& settings, Clock::time_point at = Clock::now()) {
    record.Groups = GroupValues::OfWords(static_cast<std::uint16_t>(lines.azimuthWord),
                                         static_cast<std::uint16_t>(lines.elevationWord));
    record.AzLBBcd = BcdValueOf(record.Groups.AzLB());
    record.AzMBBcd = BcdValueOf(record.Groups.AzMB());
    record.AzHBBcd = BcdValueOf(record.Groups.AzHB());
    record.ElLBBcd = BcdValueOf(record.Groups.ElLB());
    record.ElHBBcd = BcdValueOf(record.Groups.ElHB());
    record.AzPuls = settings.AzPuls;
    record.ElPuls = settings.ElPuls;
    record.AzExcess = settings.AzExcess;
    record.ElExcess = settings.ElExcess;
    const DecodeSettings used = DecodeAxis(record, modes, ScanTables().inverse);
    ShownCycle shown = ShownValuesOf(record, modes, used);
    shown.CycleTime = at;
    return shown;
}

class LatestPositionTest : public ::testing::Test {
protected:
    TEncValues record;
};

// Gray and BCD on both axes, excess below and above the position, the finest and the coarsest
// steps, 0 pulses: the served angle is the record's own double, and its text the window's.
TEST_F(LatestPositionTest, TheSameDoublesTheWindowsAngleTextsRound) {
    struct Case {
        const char* name;
        Axes lines;
        CodeModes modes;
        DecodeSettings settings;
    };
    const Case cases[] = {
        {"Gray, 360 pulses", {0x1234, 0x2AB}, {true, false, true, false}, {360, 360, 0, 0}},
        {"Gray, excess above the position",
         {0x0050, 0x0010},
         {true, false, true, false},
         {360, 360, 1000, 76}},
        {"Gray, 2400 and 1024 pulses",
         {0x7FFF, 0x3FF},
         {true, false, true, false},
         {2400, 1024, 3, 5}},
        {"Gray, the finest step",
         {0x4321, 0x155},
         {true, false, true, false},
         {65535, 65535, 65535, 0}},
        {"Gray, 7 pulses", {0x0F0F, 0x0F0}, {true, false, true, false}, {7, 7, 0, 0}},
        {"BCD: the excess is not used",
         {0x1234, 0x099},
         {false, true, false, true},
         {360, 3600, 76, 900}},
        {"Gray azimuth, BCD elevation",
         {0x2AAA, 0x155},
         {true, false, false, true},
         {4096, 360, 12, 12}},
        {"0 pulses on azimuth", {0x1234, 0x2AB}, {true, false, true, false}, {0, 360, 0, 0}},
        {"0 pulses on elevation, BCD", {0x1234, 0x099}, {false, true, false, true}, {360, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const ShownCycle shown = Decoded(record, c.lines, c.modes, c.settings);
        LatestPosition latest;
        latest.Take(shown);
        const PositionState served = latest.At(shown.CycleTime);
        ASSERT_TRUE(served.recent) << c.name;
        EXPECT_TRUE(SameDouble(served.azimuth, record.AzDeg)) << c.name;
        EXPECT_TRUE(SameDouble(served.elevation, record.ElDeg)) << c.name;
        EXPECT_EQ(AngleText(served.azimuth), shown.AzDegStr.View()) << c.name;
        EXPECT_EQ(AngleText(served.elevation), shown.ElDegStr.View()) << c.name;
        EXPECT_EQ(std::isnan(served.azimuth), c.settings.AzPuls == 0) << c.name;
        EXPECT_EQ(std::isnan(served.elevation), c.settings.ElPuls == 0) << c.name;
    }
}

// With neither box ticked the window goes on showing what an earlier cycle decoded; the encoder
// may have moved since, so the axis has no angle to serve.
TEST_F(LatestPositionTest, AnAxisDecodedInNeitherCodeHasNoAngle) {
    Decoded(record, {0x1234, 0x2AB}, {true, false, true, false}, {360, 360, 0, 0});
    const ShownCycle shown =
        Decoded(record, {0x0001, 0x2AB}, {false, false, true, false}, {360, 360, 0, 0});
    ASSERT_NE(shown.AzDegStr, UndefinedAngleText); // the window still shows the old angle
    EXPECT_TRUE(std::isnan(AzimuthOf(shown)));
    EXPECT_TRUE(SameDouble(ElevationOf(shown), record.ElDeg));
}

TEST_F(LatestPositionTest, NothingIsServedOnceNoCycleCameFor2Seconds) {
    const Clock::time_point t0 = Clock::now();
    LatestPosition latest;
    EXPECT_FALSE(latest.At(t0).recent) << "before the first cycle";

    latest.Take(Decoded(record, {0x1234, 0x2AB}, {true, false, true, false}, {360, 360, 0, 0}, t0));
    EXPECT_TRUE(latest.At(t0).recent);
    EXPECT_TRUE(latest.At(t0 + 1300ms).recent) << "a cycle held up by the UI thread";
    EXPECT_TRUE(latest.At(t0 + StaleAfter).recent);
    EXPECT_FALSE(latest.At(t0 + StaleAfter + 1ns).recent);
    EXPECT_TRUE(std::isnan(latest.At(t0 + 3s).azimuth)) << "a stale angle is not handed out";

    latest.Take(
        Decoded(record, {0x1235, 0x2AB}, {true, false, true, false}, {360, 360, 0, 0}, t0 + 3s));
    EXPECT_TRUE(latest.At(t0 + 3s).recent) << "the next cycle serves again";
    EXPECT_TRUE(SameDouble(latest.At(t0 + 3s).azimuth, record.AzDeg));
}

// From a shown cycle to the client's reply, as a server runs them.
TEST_F(LatestPositionTest, FromCycleToReply) {
    const Clock::time_point t0 = Clock::now();
    LatestPosition latest;
    // Gray word 0x3C: position 40; 40 - 4 steps of 360/1024 degrees.
    latest.Take(Decoded(record, {0x3C, 0x3C}, {true, false, true, false}, {1024, 360, 4, 0}, t0));
    EXPECT_EQ(record.AzDegStr, "12.7");
    EXPECT_EQ(ReplyTo("p", latest.At(t0 + 1s)).text, "12.65625\n40.0\n");
    EXPECT_EQ(ReplyTo("p", latest.At(t0 + 3s)).text, "RPRT -5\n");

    latest.Take(
        Decoded(record, {0x3C, 0x3C}, {true, false, true, false}, {1024, 0, 4, 0}, t0 + 3s));
    EXPECT_EQ(ReplyTo("p", latest.At(t0 + 3s)).text, "RPRT -2\n");
}

} // namespace
