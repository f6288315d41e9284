// A folder of hour files: read in the order of their names, one recording's files continuing
// one another, another recording after a gap, files cut off at once passed over with a note.

#include "LogSamples.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using logsample::Header;
using logsample::Row;

// In milliseconds, the unit of LogRow::ms and LogHeader::startUtcMs, so it can be added to either.
constexpr std::int64_t Hour = 3'600'000;

class CycleLogFolderTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to or reads
    // from a folder that could not be made.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Names a file in the temporary folder without creating it, so a test can also ask for one
    // that is missing. The expected paths and messages are built from this string, so the reader
    // has to report paths in the same form.
    std::string Path(const std::string& name) const {
        return dir_.filePath(name.c_str()).toStdString();
    }
    std::string Folder() const { return dir_.path().toStdString(); }

    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the next read. Binary mode and a std::string keep line ends and zero bytes as given.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    // Rows every 270 ms from `from` (ms since the recording's start) for `count` cycles.
    static std::vector<LogRow> Rows(std::int64_t from, int count) {
        std::vector<LogRow> rows;
        for (int i = 0; i < count; ++i) {
            // The remainders wrap the positions, azimuth at 360 and elevation at 90, however large
            // the count. Rows(Hour, 3) has the times 3600000, 3600270 and 3600540.
            rows.push_back(Row(from + 270LL * i, i % 360, i % 90));
        }
        return rows;
    }

private:
    QTemporaryDir dir_;
};

TEST_F(CycleLogFolderTest, OneRecordingsHourFilesAreReadInTheOrderOfTheirNames) {
    const LogHeader header = Header();
    // Written out of order; the folder's own order is whatever the file system keeps.
    Write("2026-12-15T05-00-00Z.csv", logsample::Text(header, Rows(2 * Hour, 5)));
    Write("2026-12-15T03-00-00Z.csv", logsample::Text(header, Rows(0, 5)));
    Write("2026-12-15T04-00-00Z.csv", logsample::Text(header, Rows(Hour, 5)));
    // Neither this file nor the next one may count as a fourth log or fail the read: this one
    // lacks the .csv ending, the next has it but its name begins with a dot.
    Write("notes.txt", "not a log");
    Write(".~lock.2026-12-15T03-00-00Z.csv", "held by a spreadsheet");

    const LogReading reading = ReadLogRows({Folder()});
    ASSERT_FALSE(reading.result.error) << LogErrorText(*reading.result.error);
    ASSERT_EQ(reading.result.files.size(), 3u);
    ASSERT_EQ(reading.rows.size(), 15u);
    for (std::size_t f = 0; f < 3; ++f) {
        EXPECT_EQ(reading.result.files[f].continues, f > 0);
        // The three headers share one start and the rows already count from it, so nothing is
        // added to their times. firstRow is an index into the joined rows: 0, 5 and 10.
        EXPECT_EQ(reading.result.files[f].offsetMs, 0);
        EXPECT_EQ(reading.result.files[f].firstRow, 5 * f);
    }
    EXPECT_EQ(reading.result.files[1].path, Path("2026-12-15T04-00-00Z.csv"));
    for (std::size_t i = 0; i < reading.rows.size(); ++i) {
        // i / 5 is the file and i % 5 the row within it: row 7 is the third row of the second
        // file, at 3600000 + 540.
        EXPECT_EQ(reading.rows[i].ms, static_cast<std::int64_t>(i / 5) * Hour + 270 * (i % 5));
        // The jump from 1080 ms to 3600000 ms between the first two files is no gap, because the
        // second continues the same recording.
        EXPECT_FALSE(reading.rows[i].marks.gap) << i;
    }
}

TEST_F(CycleLogFolderTest, AnotherRecordingFollowsAfterAGapAtItsOwnStart) {
    const LogHeader first = Header();
    LogHeader second = first;
    // The difference between the two starts becomes the second file's offset: 7200500 ms. Its
    // first row, at 100 ms of its own time, lands at 7200600.
    second.startUtcMs += 2 * Hour + 500;
    LogHeader clockSetBack = first;
    clockSetBack.startUtcMs += 5000; // began, by the wall clock, before the second one ended
    clockSetBack.port = "/dev/parport1";
    Write("a.csv", logsample::Text(first, Rows(0, 3)));
    Write("b.csv", logsample::Text(second, Rows(100, 3)));
    Write("c.csv", logsample::Text(clockSetBack, Rows(40, 2)));

    const LogReading reading = ReadLogRows({Folder()});
    ASSERT_FALSE(reading.result.error) << LogErrorText(*reading.result.error);
    ASSERT_EQ(reading.rows.size(), 8u);
    EXPECT_FALSE(reading.result.files[1].continues);
    EXPECT_EQ(reading.result.files[1].offsetMs, 2 * Hour + 500);
    EXPECT_EQ(reading.rows[3].ms, 2 * Hour + 600);
    EXPECT_TRUE(reading.rows[3].marks.gap);
    // The mark belongs to the first row after the break, not to those that follow it.
    EXPECT_FALSE(reading.rows[4].marks.gap);
    // Never back in time: it follows on from the last row.
    const std::int64_t lastOfSecond = 2 * Hour + 600 + 540;
    // By the clock the third file would be offset by 5000 ms, far behind the last row at 7201140.
    // The offset is raised to that row's time, so its first row lands at 7201180.
    EXPECT_EQ(reading.result.files[2].offsetMs, lastOfSecond);
    EXPECT_EQ(reading.rows[6].ms, lastOfSecond + 40);
    EXPECT_TRUE(reading.rows[6].marks.gap);
}

TEST_F(CycleLogFolderTest, AnHourFileThatGoesBackInTimeIsRefusedWhereItDoes) {
    const LogHeader header = Header();
    Write("1.csv", logsample::Text(header, Rows(Hour, 3)));
    // The same header makes this a continuation, so no offset can hide the step back: its first
    // row is at 3599730 ms, the row before it at 3600540.
    Write("2.csv", logsample::Text(header, Rows(Hour - 270, 3)));
    const LogReading reading = ReadLogRows({Folder()});
    ASSERT_TRUE(reading.result.error);
    EXPECT_EQ(reading.result.error->problem, LogProblem::TimeGoesBack);
    EXPECT_EQ(reading.result.error->file, Path("2.csv"));
    EXPECT_EQ(reading.result.error->line, 7u);
    // Rows read before the error stay in the result.
    EXPECT_EQ(reading.rows.size(), 3u);
    // The row before it is in the other file, which is named.
    EXPECT_NE(LogErrorText(*reading.result.error)
                  .find("expected a time no earlier than the row before it (3600.540, in 1.csv)"),
              std::string::npos)
        << LogErrorText(*reading.result.error);
}

// A file of another kind among the hour files (notes kept beside the recording, a spreadsheet's
// export) is passed over with a note; a folder of nothing but such files holds no log.
TEST_F(CycleLogFolderTest, FilesInAFolderThatAreNoLogsArePassedOverWithANote) {
    const LogHeader header = Header();
    Write("2026-12-15T03-00-00Z.csv", logsample::Text(header, Rows(0, 5)));
    Write("2026-12-15T04-00-00Z.csv", logsample::Text(header, Rows(Hour, 5)));
    Write("notes.csv", "mast,cable,note\n1,A,replaced\n");
    // The length is given because the bytes include zeros, which would end a plain C string early.
    // The literal is split after 7F since the E that follows would otherwise be taken as another
    // hex digit.
    Write("export.csv", std::string("\x7F"
                                    "ELF\x02\x01\x01\0\0\0\n",
                                    11));
    const LogReading reading = ReadLogRows({Folder()});
    ASSERT_FALSE(reading.result.error) << LogErrorText(*reading.result.error);
    EXPECT_EQ(reading.rows.size(), 10u);
    EXPECT_EQ(reading.result.files.size(), 2u);
    ASSERT_EQ(reading.result.notes.size(), 2u);
    std::vector<std::string> said;
    for (const LogNote& n : reading.result.notes) {
        EXPECT_EQ(n.kind, LogNoteKind::NotALogSkipped);
        said.push_back(LogNoteText(n));
    }
    // Notes come in the order of the names, so export.csv is said[0] and notes.csv is said[1].
    EXPECT_EQ(said[1], Path("notes.csv") + ": not a log of this program; skipped");

    // Named on its own, such a file is refused.
    const LogReading alone = ReadLogRows({Path("notes.csv")});
    ASSERT_TRUE(alone.result.error);
    EXPECT_EQ(alone.result.error->problem, LogProblem::NotALog);

    QTemporaryDir other;
    std::ofstream(other.filePath("notes.csv").toStdString()) << "a,b\n";
    const LogReading none = ReadLogRows({other.path().toStdString()});
    ASSERT_TRUE(none.result.error);
    // The problem here is the folder's, not the file's: passing over its one file leaves nothing
    // to read.
    EXPECT_EQ(none.result.error->problem, LogProblem::NoLogFiles);
}

TEST_F(CycleLogFolderTest, FilesCutOffBeforeTheirFirstRowArePassedOverWithANote) {
    const LogHeader header = Header();
    const std::string whole = HeaderText(header);
    Write("1.csv", logsample::Text(header, Rows(0, 2)));
    Write("2.csv", "");
    // The format line takes 23 characters with its line end, so 30 characters stop inside the
    // second header line.
    Write("3.csv", whole.substr(0, 30));
    Write("4.csv", logsample::Text(header, Rows(540, 2)));

    const LogReading reading = ReadLogRows({Folder()});
    ASSERT_FALSE(reading.result.error) << LogErrorText(*reading.result.error);
    EXPECT_EQ(reading.rows.size(), 4u);
    ASSERT_EQ(reading.result.files.size(), 2u);
    // This is 4.csv. Skipped files get no entry in files, and they do not break the recording: it
    // still continues 1.csv.
    EXPECT_TRUE(reading.result.files[1].continues);
    ASSERT_EQ(reading.result.notes.size(), 2u);
    EXPECT_EQ(LogNoteText(reading.result.notes[0]),
              Path("2.csv") + ": the file is empty (its recording was cut off before its first "
                              "write); skipped");
    EXPECT_EQ(LogNoteText(reading.result.notes[1]),
              Path("3.csv") + ": the file ends inside its header (its recording was cut off at "
                              "once); skipped");

    // Given by name, the same files are refused.
    EXPECT_EQ(ReadLogRows({Path("2.csv")}).result.error->problem, LogProblem::EmptyFile);
    EXPECT_EQ(ReadLogRows({Path("3.csv")}).result.error->problem, LogProblem::HeaderCutOff);
}

TEST_F(CycleLogFolderTest, PathsAreReadInTheOrderGivenAndAMissingOneOrAnEmptyFolderIsSaid) {
    const LogHeader header = Header();
    // The names are chosen against the order of the paths: sorting all files by name would put
    // a.csv before z.csv.
    Write("z.csv", logsample::Text(header, Rows(0, 2)));
    QTemporaryDir other;
    const std::string otherFile = other.filePath("a.csv").toStdString();
    LogHeader later = header;
    later.startUtcMs += Hour;
    std::ofstream(otherFile, std::ios::binary) << logsample::Text(later, Rows(0, 1));

    const LogReading both = ReadLogRows({Folder(), otherFile});
    ASSERT_FALSE(both.result.error) << LogErrorText(*both.result.error);
    ASSERT_EQ(both.rows.size(), 3u);
    // The second path starts an hour later by its header, so its row at 0 ms lands at Hour.
    EXPECT_EQ(both.rows[2].ms, Hour);

    const std::string missing = Path("gone.csv");
    const LogReading gone = ReadLogRows({Folder(), missing});
    ASSERT_TRUE(gone.result.error);
    EXPECT_EQ(LogErrorText(*gone.result.error),
              missing + ": cannot be read: No such file or directory (ENOENT)");
    // The folder came before the missing path, so its two rows are kept along with the error.
    EXPECT_EQ(gone.rows.size(), 2u);

    QTemporaryDir empty;
    const LogReading none = ReadLogRows({empty.path().toStdString()});
    ASSERT_TRUE(none.result.error);
    EXPECT_EQ(LogErrorText(*none.result.error),
              empty.path().toStdString() + ": no log files (*.csv) in this folder");
}

} // namespace
