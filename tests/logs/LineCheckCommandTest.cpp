// talvenix-line-check as it is run: the built executable, on logs the tests write, its output
// and its exit status.

#include "LogFiles.h"
#include "RigRecording.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts the built program as a child process and checks its exit status and the text on both
// output streams. LineCheck runs one command line to its end and hands back a CommandRun; the
// standard input test drives QProcess itself, because it must feed the child and then close its
// input. The logs are sample texts or recordings of the simulated rig, kept in temporary folders
// that last as long as the test. The statuses expected are 0 for no fault, 1 for a fault, 2 for an
// unreadable log or wrong command line, and 3 when lines are not yet exercised.
struct CommandRun {
    int status = -1;
    std::string out, err;
};

CommandRun LineCheck(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral(TALVENIX_LINE_CHECK), arguments);
    // The wait also fails when the program could not be started. It is an EXPECT because ASSERT
    // needs a function returning void, so the run is still returned after a failure.
    EXPECT_TRUE(p.waitForFinished(120'000)) << "talvenix-line-check did not end";
    CommandRun r;
    // An exit code means something only after a normal exit; a crash becomes -1, which no test
    // expects.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

TEST(LineCheckCommandTest, ItPrintsTheVerdictAndTheLinesNotFineAndExitsWithTheOutcome) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        std::string log;
        int status;
        std::vector<std::string> lines; // printed, in this order, after the first line
    };
    // 0x80 is bit 7, the line reported as L7. L8 is bit 8 of the Gray word, which first becomes
    // active at step 256: 255 ^ 127 = 128 leaves it clear, 256 ^ 128 = 384 sets it. The short log
    // ends before that edge.
    const Case cases[] = {
        {"healthy.csv", logsample::TurningLog(1440), 0, {"No fault found."}},
        {"stuck.csv",
         logsample::TurningLog(1440, 0x80),
         1,
         {"Az line L7 (Az-MB, pin 12) stuck active: it never changed while L6 changed 15 times.",
          "Az L7 (Az-MB, pin 12): stuck active"}},
        {"half.csv",
         logsample::TurningLog(150),
         3,
         {"No fault found. Not yet exercised: Az L8; El L58 (turn each axis one way through its "
          "whole range).",
          "Az L8 (Az-MB, pin 10): not yet exercised (edge at 256)",
          "El L58 (El-HB, pin 10): not yet exercised (edge at 256)"}},
        {"bad.csv", logsample::Text(logsample::Header(), {}) + "0.000,3,0,0,0,0\n", 2, {}},
    };
    for (const Case& c : cases) {
        const CommandRun r =
            LineCheck({logsample::WriteLog(dir, QString::fromLatin1(c.name), c.log)});
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out << r.err;
        if (c.status == 2) {
            EXPECT_EQ(r.out, "") << c.name;
            EXPECT_NE(r.err.find("bad.csv:7:"), std::string::npos) << r.err;
            continue;
        }
        std::string expected;
        for (const std::string& line : c.lines) {
            expected += line + "\n";
        }
        // Without this check a missing newline would give npos, and npos + 1 wraps to 0.
        const std::size_t firstEnd = r.out.find('\n');
        ASSERT_NE(firstEnd, std::string::npos) << c.name;
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test.
        EXPECT_EQ(r.out.substr(0, firstEnd).rfind(std::string(c.name) + ": ", 0), 0u) << r.out;
        EXPECT_EQ(r.out.substr(firstEnd + 1), expected) << c.name;
    }
}

// "-" reads the log from standard input, as command-line tools do.
TEST(LineCheckCommandTest, ADashReadsTheLogFromStandardInput) {
    QProcess p;
    p.start(QStringLiteral(TALVENIX_LINE_CHECK), {QStringLiteral("-")});
    ASSERT_TRUE(p.waitForStarted(30'000));
    const std::string log = logsample::TurningLog(1440, 0x80);
    p.write(log.data(), static_cast<qint64>(log.size()));
    // The child sees the end of its input only once the channel closes, which QProcess does after
    // writing what is still buffered.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(120'000));
    // Reading empties the buffer, so the text is kept for both checks below.
    const std::string out = p.readAllStandardOutput().toStdString();
    EXPECT_EQ(p.exitCode(), 1) << out << p.readAllStandardError().toStdString();
    EXPECT_NE(out.find("Az L7 (Az-MB, pin 12): stuck active"), std::string::npos) << out;
}

TEST(LineCheckCommandTest, CsvPrintsTheTableOfTheLines) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CommandRun r = LineCheck(
        {"--csv", logsample::WriteLog(dir, "stuck.csv", logsample::TurningLog(1440, 0x80))});
    EXPECT_EQ(r.status, 1) << r.err;
    QStringList lines = QString::fromStdString(r.out).split('\n');
    ASSERT_EQ(lines.size(), 27) << r.out; // header, 25 lines, and the last newline
    EXPECT_EQ(lines[0], "line,axis,bit,group,pin,level,changes,since_change_s,verdict");
    // Index 0 is the header, so L7 stands at 8. The 20 characters end after the changes column,
    // leaving the seconds since the last change open.
    EXPECT_EQ(lines[8].left(20), "L7,Az,7,Az-MB,12,0,0");
    EXPECT_TRUE(lines[8].endsWith(",stuck active")) << lines[8].toStdString();
    // L50 at index 16 leaves 15 lines before it and 10 from there on.
    EXPECT_EQ(lines[16].left(8), "L50,El,0");
}

TEST(LineCheckCommandTest, HelpVersionAndWrongCommandLines) {
    struct Case {
        QStringList arguments;
        int status;
        const char* outStart;
        const char* errStart;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: talvenix-line-check [--csv] [--report FILE] FILE-or-FOLDER...", ""},
        {{"--version"}, 0, "talvenix-line-check 1.1.0\n", ""},
        {{}, 2, "", "talvenix-line-check: no log named"},
        {{"--frobnicate", "x.csv"}, 2, "", "talvenix-line-check: unknown option --frobnicate"},
        {{"/nonexistent/day.csv"}, 2, "", "talvenix-line-check: /nonexistent/day.csv: "},
    };
    for (const Case& c : cases) {
        const CommandRun r = LineCheck(c.arguments);
        const std::string name = c.arguments.join(' ').toStdString();
        EXPECT_EQ(r.status, c.status) << name << "\n" << r.err;
        // Only the starts are compared, so the rest of the usage text and the reason given after a
        // path may change.
        EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << name << "\n" << r.out;
        EXPECT_EQ(r.err.rfind(c.errStart, 0), 0u) << name << "\n" << r.err;
    }
}

// The round trip through the recording: the simulated rig with a stuck line gives exit 1 and
// names the line; a healthy rig whose motion exercised every used line gives 0.
TEST(LineCheckCommandTest, RecordingsOfTheRigAreJudgedFromTheCommandLine) {
    // A folder is judged as a whole, so each recording needs its own.
    QTemporaryDir stuck, healthy;
    ASSERT_TRUE(stuck.isValid() && healthy.isValid());
    // An ASSERT failing inside RecordRig leaves only that function; the macro ends the test too.
    ASSERT_NO_FATAL_FAILURE(RecordRig(stuck.path().toStdString(), 1500, [](SimulatedRig& rig) {
        rig.SetLineFault(7, LineFault{LineFaultKind::StuckActive});
    }));
    // Without the elevation sweep its upper lines could stay unexercised, which gives 3 instead of
    // 0.
    ASSERT_NO_FATAL_FAILURE(RecordRig(healthy.path().toStdString(), 1500, SweepElevationWhole));

    const CommandRun bad = LineCheck({stuck.path()});
    EXPECT_EQ(bad.status, 1) << bad.out << bad.err;
    EXPECT_NE(bad.out.find("\nAz line L7 (Az-MB, pin 12) stuck active"), std::string::npos)
        << bad.out;
    EXPECT_NE(bad.out.find("\nAz L7 (Az-MB, pin 12): stuck active\n"), std::string::npos)
        << bad.out;

    // --report: a report for the logbook as well, HTML by its name.
    const QString report = stuck.filePath("report.html");
    // The report lands in the folder being judged, so the next run over it meets report.html and
    // must still give 1.
    const CommandRun reported = LineCheck({"--report", report, stuck.path()});
    EXPECT_EQ(reported.status, 1) << reported.err;
    QFile html(report);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(text.contains("<td>L7</td><td>Az 7</td><td>Az-MB</td><td>12</td>")) << "line table";
    EXPECT_TRUE(text.contains("<td>talvenix-line-check 1.1.0</td>"));

    // A report that cannot be written is said, and the status stays the verdict's.
    const CommandRun unwritten =
        LineCheck({"--report", stuck.filePath("no-such-folder/report.pdf"), stuck.path()});
    EXPECT_EQ(unwritten.status, 1) << unwritten.err;
    EXPECT_NE(unwritten.err.find("could not be written: "), std::string::npos) << unwritten.err;

    const CommandRun good = LineCheck({healthy.path()});
    EXPECT_EQ(good.status, 0) << good.out << good.err;
    // The count is the one asked of RecordRig, summed over the folder's files.
    EXPECT_NE(good.out.find("1500 cycles in "), std::string::npos) << good.out;
}

} // namespace
