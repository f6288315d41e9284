// The log's format: the row a cycle becomes, the header, and the reader taking back what the
// writer wrote, the logs the line check's "Save log…" wrote before, and the variants of line
// ends and byte-order marks other programs leave.

#include "LogFileParser.h"
#include "LogSamples.h"
#include "LogTime.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

using logsample::Header;
using logsample::ReadText;
using logsample::Row;

// The text includes the line end that AppendRow writes, so the expected lines below end in \n.
std::string Line(const LogRow& row) {
    std::string s;
    AppendRow(s, row);
    return s;
}

// Builds a cycle as the window shows it, with Gray code on both axes. The groups add up to the
// Gray values: 4 + 64 + 1024 = 1092 and 1 + 32 = 33.
ShownCycle Shown(std::uint64_t cycle, std::chrono::milliseconds at) {
    ShownCycle v;
    v.Groups.AzLB() = 4;
    v.Groups.AzMB() = 64;
    v.Groups.AzHB() = 1024;
    v.Groups.ElLB() = 1;
    v.Groups.ElHB() = 32;
    v.AzGray = 1092;
    v.ElGray = 33;
    v.AzBin = 1848;
    v.ElBin = 62;
    v.AzDegStr = "324.8";
    // The leading space pads the window's text; the row written from this cycle has 62.0 without
    // it.
    v.ElDegStr = " 62.0";
    v.Modes = CodeModes{true, false, true, false};
    // Both pulse counts come first, then both excesses. A row groups them by axis instead:
    // Gray,2048,12 and Gray,360,0.
    v.Settings = DecodeSettings{2048, 360, 12, 0};
    // The five hours match the start the tests give to CycleRows, so a row's time comes out as at.
    v.CycleTime = std::chrono::steady_clock::time_point(std::chrono::hours(5) + at);
    v.Cycle = cycle;
    return v;
}

TEST(CycleLogTest, ARowCarriesTheGroupsTheSettingsTheDerivedColumnsAndTheMarks) {
    struct Case {
        const char* name;
        LogRow row;
        const char* line;
    };
    LogRow bcd = Row(0, 0, 0);
    bcd.az = AxisSetup{AxisCode::Bcd, 8000, 0};
    // Zero pulses and an excess on an axis without a code are written as they stand, not replaced
    // by defaults.
    bcd.el = AxisSetup{AxisCode::None, 0, 76};
    bcd.Groups.AzLB() = 9;
    bcd.Groups.AzMB() = 32 + 256;
    bcd.Groups.AzHB() = 0;
    bcd.AzGray = 0;
    bcd.AzBin = 189;
    // The characters not listed are zero and end the text, so a short angle is written without
    // padding.
    bcd.AzAngle = {'8', '.', '5'};
    bcd.ElAngle = {'-', '-', '-', '.', '-'};
    LogRow negative = Row(999, 1, 2);
    negative.az.excess = 76;
    // The excess is taken off the decoded position: 1 - 76 = -75. The groups and the Gray value
    // stay those of position 1.
    negative.AzBin = -75;
    negative.AzAngle = {'-', '7', '5', '.', '0'};
    // Marks share the last column, separated by spaces, and a row without marks still ends in a
    // comma. A glitch's number is not always its bit: bit 7 is written as L7, bit 24 as L59.
    const Case cases[] = {
        {"a Gray row at the start", Row(0, 123, 45),
         "0.000,6,64,0,27,32,Gray,360,0,Gray,360,0,70,59,123,45,123.0,45.0,\n"},
        {"three decimals, whole seconds beyond a day", Row(86'400'007, 359, 90),
         "86400.007,20,448,0,23,96,Gray,360,0,Gray,360,0,468,119,359,90,359.0,90.0,\n"},
        {"BCD and an axis with neither code, an undefined angle", bcd,
         "0.000,9,288,0,0,0,BCD,8000,0,none,0,76,0,0,189,0,8.5,---.-,\n"},
        {"a negative position and angle", negative,
         "0.999,1,0,0,3,0,Gray,360,76,Gray,360,0,1,3,-75,2,-75.0,2.0,\n"},
        {"every mark", Row(1500, 0, 0, LogMarks{true, true, true, (1u << 7) | (1u << 24)}),
         "1.500,0,0,0,0,0,Gray,360,0,Gray,360,0,0,0,0,0,0.0,0.0,gap wiggle-start wiggle-stop "
         "glitch:L7 glitch:L59\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Line(c.row), c.line) << c.name;
    }
}

TEST(CycleLogTest, NumbersStayAsciiWithADotUnderALocaleWithAnotherDecimalPoint) {
    // Copied, because a later setlocale call may overwrite the string it returned.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "ps_AF.UTF-8")) {
        GTEST_SKIP() << "locale ps_AF.UTF-8 not installed (scripts/install-deps makes it)";
    }
    const std::string text = logsample::Text(Header(), {Row(12'345, 359, 90)});
    // Restored before the checks, so that a failing one cannot leave the locale set for the tests
    // that follow.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_NE(text.find("\n12.345,20,448,0,23,96,"), std::string::npos) << text;
    for (const char c : text) {
        // The cast matters where char is signed: a byte of 0x80 or more would be negative there
        // and pass the comparison.
        EXPECT_LT(static_cast<unsigned char>(c), 0x80) << text;
    }
}

TEST(CycleLogTest, ACycleBecomesARowWithItsTimeSinceTheStartAndAGapWhereCyclesAreMissing) {
    using std::chrono::milliseconds;
    CycleRows rows(std::chrono::steady_clock::time_point(std::chrono::hours(5)));
    // The first row has no gap although its cycle number is 7: there is no earlier cycle to miss.
    const LogRow first = rows.Next(Shown(7, milliseconds(270)));
    EXPECT_EQ(Line(first), "0.270,4,64,1024,1,32,Gray,2048,12,Gray,360,0,1092,33,1848,62,324.8,"
                           "62.0,\n");
    EXPECT_FALSE(rows.Next(Shown(8, milliseconds(540))).marks.gap);
    // Cycle 9 is missing between 8 and 10, which sets the mark. The time still comes from the
    // cycle itself, not from counting rows.
    const LogRow afterStale = rows.Next(Shown(10, milliseconds(1080)));
    EXPECT_TRUE(afterStale.marks.gap);
    EXPECT_EQ(afterStale.ms, 1080);
    // Cycle 11 follows 10 directly, so the mark on it can come from this call alone. One row uses
    // it up: cycle 12 has none.
    rows.MarkGap();
    EXPECT_TRUE(rows.Next(Shown(11, milliseconds(1350))).marks.gap);
    EXPECT_FALSE(rows.Next(Shown(12, milliseconds(1620))).marks.gap);

    // A cycle completed just before the recording began is at its start, not before it.
    CycleRows late(
        std::chrono::steady_clock::time_point(std::chrono::hours(5) + milliseconds(300)));
    // The cycle is 30 ms older than the start, and its time is raised from -30 to 0.
    EXPECT_EQ(late.Next(Shown(1, milliseconds(270))).ms, 0);

    // BCD decoding uses no excess, whatever the field holds.
    ShownCycle bcd = Shown(13, milliseconds(1890));
    bcd.Modes = CodeModes{false, true, false, false};
    // The settings still hold an excess of 12 for this axis; the row says 0 but keeps the 2048
    // pulses.
    EXPECT_EQ(rows.Next(bcd).az, (AxisSetup{AxisCode::Bcd, 2048, 0}));
}

TEST(CycleLogTest, TheHeaderSaysFormatProgramStartInUtcAndLocalTimeAndPort) {
    // With three and a half hours taken off, 03:00 UTC becomes 23:30 on the day before, so the
    // local line must change the date as well as write a negative offset with minutes.
    LogHeader header = Header(1'797'303'600'123, -(3 * 3600 + 30 * 60));
    header.port = std::string(SimulatedRigPort);
    EXPECT_EQ(HeaderText(header), "# talvenix-cycle-log 1\n"
                                  "# program: talvenix-test 1.1.0\n"
                                  "# start: 2026-12-15T03:00:00.123Z\n"
                                  "# start-local: 2026-12-14T23:30:00.123-03:30\n"
                                  "# port: simulated rig\n" +
                                      logsample::Columns() + "\n");
    const LogReading back = ReadText(HeaderText(header));
    ASSERT_FALSE(back.result.error) << LogErrorText(*back.result.error);
    ASSERT_EQ(back.result.files.size(), 1u);
    EXPECT_EQ(back.result.files[0].header, header);
    EXPECT_TRUE(back.result.SettingsKnown());
    // A complete header with no rows after it is a valid log, unlike one cut off inside its
    // header.
    EXPECT_TRUE(back.rows.empty());

    // A header value stays on its line.
    header.port = "a\nb";
    // The line break becomes a space. Left in, it would put the b on a header line of its own.
    EXPECT_NE(HeaderText(header).find("# port: a b\n"), std::string::npos);
}

TEST(CycleLogTest, TimesReadBackAcrossDaysYearsAndOffsets) {
    const std::int64_t times[] = {0, 951'782'400'000 /* 2000-02-29 */, 1'797'303'599'999,
                                  4'102'444'800'000 /* 2100-01-01 */};
    for (const std::int64_t t : times) {
        EXPECT_EQ(ParseUtcTime(UtcTimeText(t)), t) << UtcTimeText(t);
        // The negative offset takes time 0 to a local time before 1970, and the last one is not a
        // whole number of hours.
        for (const int offset : {0, 3600, -18000, 5 * 3600 + 45 * 60}) {
            const auto local = ParseLocalTime(LocalTimeText(t, offset));
            ASSERT_TRUE(local) << LocalTimeText(t, offset);
            EXPECT_EQ(local->utcMs, t);
            EXPECT_EQ(local->offsetSeconds, offset);
        }
    }
    EXPECT_EQ(UtcTimeText(951'782'400'000), "2000-02-29T00:00:00.000Z");
    // In order: a 29 February in a year that has none, hour 24, a space in place of the T, no
    // milliseconds, and no text at all.
    for (const char* bad : {"2026-02-29T00:00:00.000Z", "2026-12-15T24:00:00.000Z",
                            "2026-12-15 03:00:00.000Z", "2026-12-15T03:00:00Z", ""}) {
        EXPECT_FALSE(ParseUtcTime(bad)) << bad;
    }
}

TEST(CycleLogTest, WhatTheWriterWritesReadsBackRowByRow) {
    std::vector<LogRow> rows;
    for (int i = 0; i < 400; ++i) {
        LogMarks marks;
        marks.gap = i % 97 == 5;
        marks.wiggleStart = i == 10;
        marks.wiggleStop = i == 300;
        // Every fiftieth row has one glitch, and the bit moves up each time: bit 0 at row 0, bit 1
        // at row 50, up to bit 7 at row 350.
        marks.glitches = i % 50 == 0 ? 1u << (i / 50 % 25) : 0;
        // The added 0, 1 or 2 ms makes the steps uneven, 271 or 268 ms, but time still rises from
        // row to row.
        LogRow r = Row(270LL * i + i % 3, i * 7 % 360, i % 91, marks);
        if (i % 40 == 39) {
            r.az = AxisSetup{AxisCode::Bcd, 0, 0};
            r.el = AxisSetup{AxisCode::None, 65535, 65535};
            // Row() worked out the derived columns for its own setup. They have to be computed
            // again after the setup changes, or the row would contradict itself.
            logsample::Derive(r);
        }
        rows.push_back(r);
    }
    const LogReading back = ReadText(logsample::Text(Header(), rows));
    ASSERT_FALSE(back.result.error) << LogErrorText(*back.result.error);
    EXPECT_TRUE(back.result.notes.empty());
    EXPECT_EQ(back.rows, rows);
}

// Few pulses or a large excess take the angle past what 5 characters hold; the window then shows
// its text cut to the first 5 ("-237.", "1234.", "12345"), and the recording writes that text.
// Such a row is the window's own and reads back as written.
TEST(CycleLogTest, AnglesTheWindowShowsCutToFiveCharactersReadBack) {
    struct Case {
        AxisSetup az;
        int position;
        const char* text;
    };
    // The angle is (position - excess) * 360 / pulses: (362 - 600) * 360 / 360 = -238.0 and 500 *
    // 360 / 36 = 5000.0, each then cut to five characters.
    const Case cases[] = {
        {{AxisCode::Gray, 360, 600}, 362, "-238."},   // -238.0, cut
        {{AxisCode::Gray, 360, 30000}, 100, "-2990"}, // -29900.0, cut
        {{AxisCode::Gray, 36, 0}, 500, "5000."},      // 5000.0, cut
        {{AxisCode::Gray, 1, 0}, 50, "18000"},        // 18000.0, cut
        {{AxisCode::Gray, 360, 100}, 37, "-63.0"},    // whole, with a minus
    };
    std::vector<LogRow> rows;
    for (const Case& c : cases) {
        LogRow r = Row(270LL * static_cast<std::int64_t>(rows.size()), c.position, 0);
        r.az = c.az;
        logsample::Derive(r);
        // Checked before the round trip, so that a case which no longer produces the cut text is
        // noticed here.
        EXPECT_EQ(std::string(r.AzAngle.data()), c.text) << "the window's text for " << c.position;
        rows.push_back(r);
    }
    const LogReading back = ReadText(logsample::Text(Header(), rows));
    ASSERT_FALSE(back.result.error) << LogErrorText(*back.result.error);
    EXPECT_EQ(back.rows, rows);
}

TEST(CycleLogTest, AnOlderLogIsReadWithTheDefaultSettingsAndSaysItNamesNone) {
    // As the line check's "Save log…" wrote it before logs named their settings.
    const std::string old = "seconds,AzLB,AzMB,AzHB,ElLB,ElHB,AzCode,ElCode,AzGray,ElGray,AzBin,"
                            "ElBin,AzAngle,ElAngle\n"
                            "0.000,6,64,0,27,32,Gray,Gray,70,59,123,45,123.0,45.0\n"
                            "0.270,9,288,0,0,0,BCD,none,0,0,129,0,189.0,---.-\n";
    // This form has no lines beginning with #, no pulse or excess columns and no marks. The column
    // line alone tells the reader which form it has.
    const LogReading back = ReadText(old);
    ASSERT_FALSE(back.result.error) << LogErrorText(*back.result.error);
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_FALSE(back.result.SettingsKnown());
    // Version 0 stands for a log without a header of its own; the written header says 1.
    EXPECT_EQ(back.result.files[0].header.version, 0);
    // Equality covers the setup too, so the missing settings must have been filled in as 360
    // pulses and no excess.
    EXPECT_EQ(back.rows[0], Row(0, 123, 45));
    EXPECT_EQ(back.rows[1].az, (AxisSetup{AxisCode::Bcd, 360, 0}));
    EXPECT_EQ(back.rows[1].el, (AxisSetup{AxisCode::None, 360, 0}));
    EXPECT_EQ(back.rows[1].ms, 270);
    EXPECT_EQ(std::string(back.rows[1].ElAngle.data()), "---.-");
}

TEST(CycleLogTest, LineEndsByteOrderMarksEmptyLinesAndACutOffLastLineAreTakenAsTheyCome) {
    const std::vector<LogRow> rows{Row(0, 1, 2), Row(270, 3, 4), Row(540, 5, 6)};
    const std::string lf = logsample::Text(Header(), rows);
    std::string crlf;
    for (const char c : lf) {
        // The format has no carriage returns of its own, so this changes nothing but the line
        // ends.
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const std::string bom = "\xEF\xBB\xBF";
    std::string torn = lf;
    AppendRow(torn, Row(810, 7, 8));
    // The last 12 characters are ",8,7.0,8.0,\n", so the line stops after the azimuth position,
    // without a line end.
    torn.resize(torn.size() - 12);
    struct Case {
        const char* name;
        std::string text;
        std::size_t rows;
        std::size_t notes;
    };
    // A last line without its line end is dropped even when it looks whole, because the reader
    // cannot tell: glitch:L5 may be the beginning of glitch:L59. Empty lines are passed over
    // without a note.
    const Case cases[] = {
        {"LF", lf, 3, 0},
        {"CRLF", crlf, 3, 0},
        {"a byte-order mark", bom + lf, 3, 0},
        {"a byte-order mark and CRLF", bom + crlf, 3, 0},
        {"empty lines between and after the rows", lf + "\n\r\n\n", 3, 0},
        {"a last line cut off", torn, 3, 1},
        {"a last line without its line end, though whole", lf.substr(0, lf.size() - 1), 2, 1},
        {"an older log with a byte-order mark and CRLF",
         bom + "seconds,AzLB,AzMB,AzHB,ElLB,ElHB,AzCode,ElCode,AzGray,ElGray,AzBin,ElBin,"
               "AzAngle,ElAngle\r\n0.000,6,64,0,27,32,Gray,Gray,70,59,123,45,123.0,45.0\r\n",
         1, 0},
    };
    for (const Case& c : cases) {
        const LogReading back = ReadText(c.text, "day.csv");
        ASSERT_FALSE(back.result.error) << c.name << ": " << LogErrorText(*back.result.error);
        ASSERT_EQ(back.rows.size(), c.rows) << c.name;
        // Cases with three rows are compared row by row. The older log holds a different row, so
        // there the count has to do.
        for (std::size_t i = 0; i < std::min(c.rows, rows.size()) && c.rows == 3; ++i) {
            EXPECT_EQ(back.rows[i], rows[i]) << c.name;
        }
        ASSERT_EQ(back.result.notes.size(), c.notes) << c.name;
        if (c.notes > 0) {
            EXPECT_EQ(LogNoteText(back.result.notes[0]),
                      "day.csv:" + std::to_string(c.rows + 7) +
                          ": the last line is incomplete (its writing was cut off) and is skipped")
                << c.name;
        }
    }
}

// However the bytes arrive, the rows, the notes and the first problem are the same.
TEST(CycleLogTest, ThePiecesTheBytesArriveInChangeNothing) {
    std::string text = "\xEF\xBB\xBF" + logsample::Text(Header(), {Row(0, 1, 2), Row(270, 3, 4)});
    std::string crlf;
    for (const char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    // The added row contradicts itself: its first group is 3 while the Gray value, the position
    // and the angle are 0.
    const std::string broken =
        crlf + "540.000,3,0,0,0,0,Gray,360,0,Gray,360,0,0,0,0,0,0.0,0.0,\r\n";
    // The second input ends in the middle of a row, the third in the contradictory one, so notes
    // and errors are compared as well as rows.
    for (const std::string& input : {crlf, crlf + "810.0", broken}) {
        const LogReading whole = ReadText(input);
        // Pieces of one byte split the three-byte mark and every CRLF pair. Pieces of 2 and 7 put
        // the breaks elsewhere, so the parser has to carry its state from one call to the next.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
            // New for each piece size, so rows do not pile up from one pass to the next. It is
            // declared before the events and the parser, which refer to it, and so outlives them.
            logsample::KeepRows keep;
            class Events : public LogFileEvents {
            public:
                explicit Events(logsample::KeepRows& k) : keep_(k) {}
                std::optional<std::int64_t> HeaderRead(const LogHeader&) override { return {}; }
                void RowRead(const LogRow& row) override { keep_.Row(row); }

            private:
                logsample::KeepRows& keep_;
            } events(keep);
            // The name is part of the error text compared below, so it has to be the one ReadText
            // uses when given none.
            LogFileParser parser("test.csv", false, events);
            for (std::size_t at = 0; at < input.size(); at += piece) {
                // substr stops at the end of the input, so the last piece may be shorter than the
                // others.
                parser.Feed(std::string_view(input).substr(at, piece));
            }
            // Needed for the input that ends in 810.0: that a line without its end is the last one
            // is known when no more bytes will come.
            parser.Finish();
            EXPECT_EQ(keep.rows, whole.rows) << "pieces of " << piece;
            EXPECT_EQ(parser.Notes().size(), whole.result.notes.size()) << "pieces of " << piece;
            // Fatal on a mismatch, since the comparison below reads both errors after testing just
            // one of them.
            ASSERT_EQ(parser.Error().has_value(), whole.result.error.has_value());
            if (parser.Error()) {
                EXPECT_EQ(LogErrorText(*parser.Error()), LogErrorText(*whole.result.error));
            }
        }
    }
}

} // namespace
