// The record keeps a cycle compactly and decodes it again when asked: what it gives back is what
// the window showed, angle texts included, for every code and for values that do not decode.

#include "CycleRecord.h"

#include "Decode.h"
#include "EncoderWiring.h"
#include "ScanGrayTables.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Lines {
    std::uint16_t az = 0, el = 0; // the axis words as the lines carry them
};

// A cycle as the scan hands it over: the lines taken into the program-wide record's groups,
// decoded by the scan's decoding. `v` carries over from cycle to cycle, as the scan's does.
ShownCycle ScannedCycle(TEncValues& v, Lines lines, CodeModes modes, DecodeSettings settings,
                        std::uint64_t cycle) {
    v.Groups.AzLB() = lines.az & 0x1F;
    v.Groups.AzMB() = lines.az & 0x3E0;
    v.Groups.AzHB() = lines.az & 0x7C00;
    v.Groups.ElLB() = lines.el & 0x1F;
    v.Groups.ElHB() = lines.el & 0x3E0;
    v.AzLBBcd = BcdValueOf(v.Groups.AzLB());
    v.AzMBBcd = BcdValueOf(v.Groups.AzMB());
    v.AzHBBcd = BcdValueOf(v.Groups.AzHB());
    v.ElLBBcd = BcdValueOf(v.Groups.ElLB());
    v.ElHBBcd = BcdValueOf(v.Groups.ElHB());
    v.AzPuls = settings.AzPuls;
    v.ElPuls = settings.ElPuls;
    v.AzExcess = settings.AzExcess;
    v.ElExcess = settings.ElExcess;
    v.Cycle = cycle;
    v.GlitchLines = static_cast<std::uint32_t>(cycle % 3) << 7;
    const DecodeSettings used = DecodeAxis(v, modes, ScanTables().inverse);
    ShownCycle shown = ShownValuesOf(v, modes, used);
    shown.CycleTime = std::chrono::steady_clock::time_point(std::chrono::milliseconds(270 * cycle));
    return shown;
}

void ExpectSame(const ShownCycle& shown, const CycleEntry& back, const std::string& name) {
    EXPECT_EQ(back.Groups.AzLB(), shown.Groups.AzLB()) << name;
    EXPECT_EQ(back.Groups.AzMB(), shown.Groups.AzMB()) << name;
    EXPECT_EQ(back.Groups.AzHB(), shown.Groups.AzHB()) << name;
    EXPECT_EQ(back.Groups.ElLB(), shown.Groups.ElLB()) << name;
    EXPECT_EQ(back.Groups.ElHB(), shown.Groups.ElHB()) << name;
    EXPECT_EQ(back.AzGray, shown.AzGray) << name;
    EXPECT_EQ(back.ElGray, shown.ElGray) << name;
    EXPECT_EQ(back.AzBin, shown.AzBin) << name;
    EXPECT_EQ(back.ElBin, shown.ElBin) << name;
    EXPECT_EQ(back.AzDegStr, shown.AzDegStr) << name;
    EXPECT_EQ(back.ElDegStr, shown.ElDegStr) << name;
    EXPECT_EQ(back.Cycle, shown.Cycle) << name;
    EXPECT_EQ(back.GlitchLines, shown.GlitchLines) << name;
    EXPECT_EQ(back.Modes, shown.Modes) << name;
    EXPECT_EQ(back.Settings.AzPuls, shown.Settings.AzPuls) << name;
    EXPECT_EQ(back.Settings.ElPuls, shown.Settings.ElPuls) << name;
    EXPECT_EQ(back.Settings.AzExcess, shown.Settings.AzExcess) << name;
    EXPECT_EQ(back.Settings.ElExcess, shown.Settings.ElExcess) << name;
    EXPECT_EQ(back.CycleTime, shown.CycleTime) << name;
}

constexpr CodeModes GrayBoth{true, false, true, false};
constexpr CodeModes BcdBoth{false, true, false, true};

TEST(CycleRecordTest, GivesBackWhatWasShownForEveryCode) {
    struct Case {
        const char* name;
        Lines lines;
        CodeModes modes;
        DecodeSettings settings;
        std::int32_t azBin, elBin;
        const char *azText, *elText;
    };
    const Case cases[] = {
        {"Gray", {0x2, 0x3F}, GrayBoth, {360, 360, 0, 0}, 3, 42, " 3.0", "42.0"},
        {"Gray, 1024 pulses", {0x30, 0x0}, GrayBoth, {1024, 360, 0, 0}, 32, 0, "11.3", " 0.0"},
        {"excess Gray", {0xF, 0x3F}, GrayBoth, {360, 360, 76, 40}, 10, 42, "-66.0", " 2.0"},
        {"Gray, the last code",
         {0x7FFF ^ 0x3FFF, 0x0},
         GrayBoth,
         {360, 360, 0, 0},
         32767,
         0,
         "32767",
         " 0.0"},
        {"BCD", {0x123, 0x45}, BcdBoth, {360, 360, 0, 0}, 123, 45, "123.0", "45.0"},
        {"BCD, 400 pulses", {0x399, 0x89}, BcdBoth, {400, 400, 0, 0}, 399, 89, "359.1", "80.1"},
        {"Gray azimuth, BCD elevation",
         {0x2, 0x12},
         {true, false, false, true},
         {360, 360, 5, 0},
         3,
         12,
         "-2.0",
         "12.0"},
        {"0 pulses",
         {0x2, 0x45},
         {true, false, false, true},
         {0, 0, 0, 0},
         3,
         45,
         "---.-",
         "---.-"},
    };
    for (const Case& c : cases) {
        TEncValues v;
        CycleRecord record;
        const ShownCycle shown = ScannedCycle(v, c.lines, c.modes, c.settings, 7);
        record.Append(shown);
        const CycleEntry back = record.Shown(0);
        ExpectSame(shown, back, c.name);
        EXPECT_EQ(back.AzBin, c.azBin) << c.name;
        EXPECT_EQ(back.ElBin, c.elBin) << c.name;
        EXPECT_EQ(back.AzDegStr, c.azText) << c.name;
        EXPECT_EQ(back.ElDegStr, c.elText) << c.name;
        const CycleEntry positions = record.ShownWithoutTexts(0);
        EXPECT_EQ(positions.AzBin, c.azBin) << c.name;
        EXPECT_EQ(positions.ElBin, c.elBin) << c.name;
    }
}

// An axis with neither box ticked shows what the last decoded cycle left, and a switch of code
// leaves what the new code clears; the record gives both back as shown, cycle by cycle, also
// once the first cycles have left it.
TEST(CycleRecordTest, GivesBackWhatAnUndecodedAxisShowedAcrossCodeChanges) {
    const CodeModes none{};
    const CodeModes grayAz{true, false, false, false};
    const CodeModes bcdAz{false, true, false, false};
    struct Step {
        Lines lines;
        CodeModes modes;
    };
    const Step steps[] = {
        {{0x2, 0x1}, none},     {{0x2, 0x1}, GrayBoth}, {{0x6, 0x3}, none},    {{0x7, 0x3}, none},
        {{0x7, 0x3}, grayAz},   {{0x5, 0x2}, none},     {{0x123, 0x2}, bcdAz}, {{0x124, 0x2}, none},
        {{0x4, 0x2}, GrayBoth}, {{0x4, 0x2}, BcdBoth},
    };
    TEncValues v;
    CycleRecord record;
    std::vector<ShownCycle> shown;
    std::uint64_t cycle = 0;
    // Rounds enough for the first hour's cycles to leave the record; each round starts where
    // the one before left the scan's values.
    for (int round = 0; round < 1400; ++round) {
        for (const Step& s : steps) {
            shown.push_back(ScannedCycle(v, s.lines, s.modes, {360, 360, 0, 0}, ++cycle));
            record.Append(shown.back());
        }
    }
    ASSERT_LT(record.Size(), shown.size());
    const std::size_t left = shown.size() - record.Size();
    for (std::size_t i = 0; i < record.Size(); ++i) {
        ExpectSame(shown[left + i], record.Shown(i), "cycle " + std::to_string(left + i));
    }
}

// Cycles read from a log, or made up by a test, may show values their lines do not decode to,
// or groups beyond any code: they come back as shown all the same.
TEST(CycleRecordTest, GivesBackValuesThatDoNotDecodeAsShown) {
    ShownCycle trimmed;
    trimmed.Groups.AzLB() = 0x2;
    trimmed.AzGray = 2;
    trimmed.AzBin = 3;
    trimmed.AzDegStr = "3.0"; // a log keeps the text without its padding
    trimmed.Modes = GrayBoth;
    trimmed.Settings = {360, 360, 0, 0};
    ShownCycle beyond = trimmed;
    beyond.Groups.AzLB() = 0xFFFF;
    beyond.Groups.AzMB() = 0xFFFF;
    beyond.AzGray = 99;
    ShownCycle bare; // only the lines set, as the check's own re-reading makes them
    bare.Groups.AzLB() = 0x2;
    bare.Modes = GrayBoth;
    CycleRecord record;
    for (const ShownCycle& s : {trimmed, beyond, bare, bare, trimmed}) {
        record.Append(s);
    }
    ExpectSame(trimmed, record.Shown(0), "trimmed text");
    ExpectSame(beyond, record.Shown(1), "groups beyond the Gray table");
    ExpectSame(bare, record.Shown(2), "lines only");
    ExpectSame(bare, record.Shown(3), "lines only, again");
    ExpectSame(trimmed, record.Shown(4), "trimmed text, again");
}

} // namespace
