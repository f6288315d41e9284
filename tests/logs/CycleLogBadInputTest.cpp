// Bad logs: each is refused with the file, the line, the column and what was expected, and
// none crashes the reader or makes it keep a whole overlong line.

#include "LogSamples.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// The row agrees with itself: 6 + 64 + 0 is 70, the Gray word of 123, and 27 + 32 is 59, that of
// 45; with 360 pulses a step is one degree. The comma at the end leaves the nineteenth field, the
// marks, empty, so a case can append marks straight to the row.
const std::string Good = "0.000,6,64,0,27,32,Gray,360,0,Gray,360,0,70,59,123,45,123.0,45.0,";

// The good row with fields (counted from 0) replaced.
std::string With(std::initializer_list<std::pair<std::size_t, std::string>> replaced) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = Good.find(',', start);
        // At the last field `comma` is npos and the length comes out far too large, which substr
        // cuts to the end of the string. The empty marks field is therefore kept, and the row
        // still has 19 columns when joined again.
        fields.push_back(Good.substr(start, comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    for (const auto& [field, text] : replaced) {
        // at() throws on a field number past the row, so a mistyped case fails instead of writing
        // outside the vector.
        fields.at(field) = text;
    }
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        row += (i == 0 ? "" : ",") + fields[i];
    }
    return row;
}

// For the usual case of one wrong field. A replacement of another length moves the columns behind
// it, but not the start of the field itself, so the expected column can be counted in Good up to
// that field.
std::string With(std::size_t field, const std::string& text) {
    return With({{field, text}});
}

std::string Head() {
    return HeaderText(logsample::Header());
}

std::string HeadWithout(const std::string& key) {
    std::string h = Head();
    const std::size_t at = h.find("# " + key + ": ");
    return h.erase(at, h.find('\n', at) - at + 1);
}

// Replaces the first place where the text occurs. If it does not occur, replace throws, so a case
// cannot pass on an unchanged header after the sample's text has changed.
std::string HeadReplacing(const std::string& from, const std::string& to) {
    std::string h = Head();
    return h.replace(h.find(from), from.size(), to);
}

struct Case {
    const char* name;
    std::string bytes;
    LogProblem problem;
    // Both count from 1. A 0 means that the error has no such place, and the message then leaves
    // that part out.
    std::size_t line, column;
    // The column's name as the header spells it, or empty where the error belongs to no single
    // column.
    const char* field;
    const char* says;        // a part of the message
    std::size_t bigLine = 0; // this many more bytes of a digit after the bytes, then a line end
};

TEST(CycleLogBadInputTest, EachBadLogIsRefusedWithWhereAndWhatWasExpected) {
    const std::string h = Head();
    const std::string oldColumns = "seconds,AzLB,AzMB,AzHB,ElLB,ElHB,AzCode,ElCode,AzGray,ElGray,"
                                   "AzBin,ElBin,AzAngle,ElAngle\n";
    std::string binaryRun(8192, '\0');
    for (std::size_t i = 0; i < binaryRun.size(); ++i) {
        binaryRun[i] = static_cast<char>((i * 7919) % 251);
    }
    // The column is where the offending text starts, not the end of the row: in With(2, "3") the
    // fields "0.000," and "6," take 8 characters, so Az-MB starts at 9. For a row that is too
    // short it is one past the end, 41 after 40 characters, and for the overlong line it is the
    // first character beyond the limit, 4097. Within the marks it is the single mark: "gap " moves
    // "jump" from 66 to 70.
    const Case cases[] = {
        {"not a log at all", "name,age\nBob,42\n", LogProblem::NotALog, 1, 0, "",
         "not a log: expected \"# talvenix-cycle-log 1\" or the column line of an older log"},
        {"a binary file",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0\n\0\0",
                     13),
         LogProblem::BinaryFile, 1, 0, "", "not a log but a binary file"},
        {"a binary file without a line end", binaryRun, LogProblem::BinaryFile, 1, 0, "",
         "binary file"},
        {"an empty file", "", LogProblem::EmptyFile, 0, 0, "", "the file is empty; expected a log"},
        {"only a byte-order mark", "\xEF\xBB\xBF", LogProblem::EmptyFile, 0, 0, "", "empty"},
        {"a header of a future format version", "# talvenix-cycle-log 2\n# what: next\n",
         LogProblem::FutureVersion, 1, 22, "",
         "a log of format version 2, newer than this program reads (up to version 1)"},
        {"a version that is no number", "# talvenix-cycle-log 1.0\n", LogProblem::BadVersion, 1, 22,
         "", "expected the format's version number, found \"1.0\""},
        {"a header without its port", HeadWithout("port") + Good + "\n",
         LogProblem::MissingHeaderLine, 5, 0, "port",
         "the header line \"# port: ...\" is missing before the column line"},
        {"a start that is no time", HeadReplacing("2026-12-15T03:00:00.000Z", "yesterday"),
         LogProblem::BadHeaderValue, 3, 10, "start",
         "start: expected a time such as 2026-12-15T03:00:00.000Z, found \"yesterday\""},
        {"a header line that is not a key and a value",
         HeadReplacing("# program: ", "# program = "), LogProblem::BadHeaderLine, 2, 1, "",
         "expected a header line \"# key: value\""},
        {"another column line", HeadReplacing("AzPulses", "AzPulse"), LogProblem::BadColumnLine, 6,
         1, "", "expected the column line \"seconds,AzLB,AzMB,AzHB,ElLB,ElHB,AzCode,"},
        {"a file that ends inside its header", h.substr(0, h.find("# port")),
         LogProblem::HeaderCutOff, 5, 0, "", "the file ends inside its header"},
        {"a row with too few columns", h + Good.substr(0, 40) + "\n", LogProblem::TooFewColumns, 7,
         41, "AzGray", "the row ends after 12 columns; expected AzGray"},
        {"a row with too many columns", h + Good + ",extra\n", LogProblem::TooManyColumns, 7, 67,
         "", "the row goes on past its 19 columns: found \"extra\""},
        {"an older log's row with more columns", oldColumns + Good + "\n",
         LogProblem::TooManyColumns, 2, 48, "", "past its 14 columns"},
        {"3 in Az-MB, whose weights are 32 to 512", h + With(2, "3") + "\n",
         LogProblem::NotAGroupSum, 7, 9, "AzMB",
         "AzMB: expected a sum of the Az-MB lines' weights (32, 64, 128, 256, 512), found \"3\""},
        {"32 in Az-LB", h + With(1, "32") + "\n", LogProblem::NotAGroupSum, 7, 7, "AzLB",
         "(1, 2, 4, 8, 16)"},
        {"a group value in an older log",
         oldColumns + "0.000,6,3,0,27,32,Gray,Gray,70,59,123,45,"
                      "123.0,45.0\n",
         LogProblem::NotAGroupSum, 2, 9, "AzMB", "Az-MB"},
        {"a group value beyond 16 bits", h + With(4, "65536") + "\n", LogProblem::NumberTooLarge, 7,
         14, "ElLB", "ElLB: expected at most 65535, found \"65536\""},
        {"a negative time", h + With(0, "-0.270") + "\n", LogProblem::NegativeTime, 7, 1, "seconds",
         "not a negative one"},
        {"a decreasing time", h + With(0, "10.000") + "\n" + With(0, "9.999") + "\n",
         LogProblem::TimeGoesBack, 8, 1, "seconds",
         "expected a time no earlier than the row before it (10.000), found \"9.999\""},
        {"seconds with four decimals", h + With(0, "0.0001") + "\n", LogProblem::BadTime, 7, 1,
         "seconds", "at most three decimals"},
        {"seconds that are no number", h + With(0, "noon") + "\n", LogProblem::BadTime, 7, 1,
         "seconds", "found \"noon\""},
        {"pulses above 65535", h + With(7, "65536") + "\n", LogProblem::NumberTooLarge, 7, 25,
         "AzPulses", "AzPulses: expected at most 65535"},
        {"an excess on an axis decoded in BCD", h + With({{6, "BCD"}, {8, "76"}}) + "\n",
         LogProblem::ExcessWithBcd, 7, 28, "AzExcess",
         "expected 0 on an axis decoded in BCD, which uses no excess, found \"76\""},
        {"an excess beyond 16 bits", h + With(11, "70000") + "\n", LogProblem::NumberTooLarge, 7,
         40, "ElExcess", "at most 65535"},
        {"an unknown code", h + With(6, "Grey") + "\n", LogProblem::UnknownCode, 7, 20, "AzCode",
         "AzCode: expected Gray, BCD or none, found \"Grey\""},
        {"a Gray word that is no number", h + With(12, "7O") + "\n", LogProblem::NotANumber, 7, 42,
         "AzGray", "AzGray: expected a whole number, found \"7O\""},
        {"an angle the window cannot show", h + With(16, "123.45") + "\n", LogProblem::BadAngle, 7,
         55, "AzAngle", "found \"123.45\""},
        {"an angle with two points", h + With(16, "1.2.3") + "\n", LogProblem::BadAngle, 7, 55,
         "AzAngle", "found \"1.2.3\""},
        {"an angle that is a minus", h + With(17, "-") + "\n", LogProblem::BadAngle, 7, 61,
         "ElAngle", "found \"-\""},
        // The group values are the truth: derived columns that contradict them are refused.
        {"a position shifted by 1000", h + With(14, "1123") + "\n", LogProblem::Contradicts, 7, 48,
         "AzBin", "AzBin: expected 123 from the group values"},
        {"a Gray word that the groups do not make", h + With(13, "60") + "\n",
         LogProblem::Contradicts, 7, 45, "ElGray", "ElGray: expected 59 from the group values"},
        {"an angle that the position does not make", h + With(16, "124.0") + "\n",
         LogProblem::Contradicts, 7, 55, "AzAngle", "found \"124.0\""},
        {"an angle of another pulses setting", h + With(7, "720") + "\n", LogProblem::Contradicts,
         7, 55, "AzAngle", "the angle text the window makes"},
        {"an older log's position shifted by 1000",
         oldColumns + "0.000,6,64,0,27,32,Gray,Gray,70,59,1123,45,123.0,45.0\n",
         LogProblem::Contradicts, 2, 36, "AzBin", "expected 123"},
        {"an unknown mark", h + Good + "gap jump\n", LogProblem::UnknownMark, 7, 70, "marks",
         "marks: expected gap, wiggle-start, wiggle-stop or glitch:L<line>, found \"jump\""},
        {"a glitch on a line there is not", h + Good + "glitch:L15\n", LogProblem::UnknownMark, 7,
         66, "marks", "glitch:L15"},
        {"a control byte in a row", h + With(3, std::string("0\x01", 2)) + "\n",
         LogProblem::NotANumber, 7, 12, "AzHB", "found \"0\\x01\""},
        {"a 100 MB line", h + "0.000,", LogProblem::LineTooLong, 7, 4097, "",
         "the line is longer than 4096 characters", 100u << 20},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // All cases share this one file, so the disk holds one bad log at a time, and the directory
    // goes with `dir` at the end, the 100 MB file included.
    const std::string path = dir.filePath("bad.csv").toStdString();
    for (const Case& c : cases) {
        {
            // Truncating removes the case before, which may be far longer. Binary mode keeps the
            // bytes as given, without changing line ends, so the zero bytes and the columns stay
            // exact. The block around the stream closes it before the reader opens the file;
            // otherwise the end could still sit in the buffer.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << c.bytes;
            const std::string digits(1u << 20, '7');
            // Writes the long line in pieces of 1 MiB, 100 for the big case, so the test does not
            // hold it in memory either. With bigLine 0 the loop does not run.
            for (std::size_t written = 0; written < c.bigLine; written += digits.size()) {
                out << digits;
            }
            // Only the big line gets a line end here. The other cases carry their own, and some of
            // them end without one on purpose, such as the empty file.
            out << (c.bigLine > 0 ? "\n" : "");
        }
        const LogReading reading = ReadLogRows({path});
        // Must stop the test when the log was accepted, since the next line reads the error
        // through the optional.
        ASSERT_TRUE(reading.result.error) << c.name;
        const LogError& e = *reading.result.error;
        EXPECT_EQ(e.problem, c.problem) << c.name << ": " << LogErrorText(e);
        EXPECT_EQ(e.file, path) << c.name;
        EXPECT_EQ(e.line, c.line) << c.name << ": " << LogErrorText(e);
        EXPECT_EQ(e.column, c.column) << c.name << ": " << LogErrorText(e);
        EXPECT_EQ(e.field, c.field) << c.name;
        // Builds the start of the message: path:7:9: with line and column, path:1: for a line
        // alone, and path: for an empty file, which has neither.
        std::string where = path + ":";
        if (c.line > 0) {
            where += std::to_string(c.line) + ":";
            if (c.column > 0) {
                where += std::to_string(c.column) + ":";
            }
        }
        const std::string text = LogErrorText(e);
        // rfind from position 0 can only match at the very start, so this asks whether the message
        // begins with the place, followed by a space.
        EXPECT_EQ(text.rfind(where + " ", 0), 0u) << c.name << ": " << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.name << ": " << text;
        // The bound includes the path. It keeps a message from quoting a whole bad line or file
        // back, which matters most for the long line.
        EXPECT_LT(text.size(), 400u) << c.name;
    }
}

// Each with the angles its settings make: the settings are read, whatever they say about the
// encoder.
TEST(CycleLogBadInputTest, ZeroPulsesAndAnyExcessOnAGrayAxisAreSettingsAndRead) {
    const std::string h = Head();
    // Starts from a sample row at 123 and 45, so a row differs from it only by the change and by
    // what follows from it.
    const auto with = [](auto change) {
        LogRow r = logsample::Row(0, 123, 45);
        change(r);
        // Has to come after the change: the angles depend on the settings, and the reader refuses
        // a row whose derived columns do not fit them, as the 720 pulses case above shows.
        logsample::Derive(r);
        return r;
    };
    // Zero pulses and an excess are tried on both axes, since their columns are separate. The last
    // row has an axis without a code that still carries pulses and an excess.
    for (const LogRow& row :
         {with([](LogRow& r) { r.az.pulses = 0; }), with([](LogRow& r) { r.el.pulses = 0; }),
          with([](LogRow& r) { r.az.excess = 120; }), with([](LogRow& r) { r.el.excess = 40; }),
          with([](LogRow& r) {
              r.az = {AxisCode::None, 360, 76};
          })}) {
        std::string line;
        AppendRow(line, row);
        const LogReading reading = logsample::ReadText(h + line);
        // The error is read only when the check fails, because the text after << is evaluated only
        // then; on success the optional is empty.
        EXPECT_FALSE(reading.result.error) << line << ": " << LogErrorText(*reading.result.error);
        ASSERT_EQ(reading.rows.size(), 1u) << line;
        // Compares the whole row, settings and derived columns alike, so writing a row and reading
        // it back must lose nothing.
        EXPECT_EQ(reading.rows[0], row);
    }
    // With zero pulses a turn has no steps to make an angle from, so the text is a placeholder.
    // Turning it into a string compares the characters and not the address.
    EXPECT_EQ(std::string(with([](LogRow& r) { r.az.pulses = 0; }).AzAngle.data()), "---.-");
}

} // namespace
