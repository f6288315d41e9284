// The report of a judged log: a recording of the simulated rig with a stuck line, written as
// HTML and as PDF, holds the settings, the verdicts, the table of the 25 lines and the trace.
// The live check's report is taken as a copy, its trace broken where cycles are missing.

#include "TestReport.h"

#include "LineCheck.h"
#include "LogJudgement.h"
#include "RecordedCycles.h"
#include "ReportSubject.h"
#include "RigRecording.h"
#include "TracePicture.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

class TestReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(recording.isValid() && out.isValid());
        ASSERT_NO_FATAL_FAILURE(
            RecordRig(recording.path().toStdString(), 1500, [](SimulatedRig& rig) {
                rig.SetLineFault(7, LineFault{LineFaultKind::StuckActive});
            }));
        judgement = JudgeLogs({recording.path().toStdString()});
        ASSERT_FALSE(judgement.error);
        subject = LogReportSubject(judgement, "talvenix-line-check 1.1.0",
                                   1'797'310'800'000); // 2026-12-15T05:00:00Z
    }

    QByteArray Written(const QString& name) {
        QString error;
        const QString path = out.filePath(name);
        EXPECT_TRUE(WriteReport(subject, path, error)) << error.toStdString();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir recording, out;
    LogJudgement judgement;
    ReportSubject subject;
};

TEST_F(TestReportTest, AnHtmlReportOfARecordingHoldsTheLineTableAndThePicture) {
    const QString html = QString::fromUtf8(Written("report.html"));
    const QStringList expected = {
        "<td>2026-12-15 05:00:00 UTC</td>",
        "<td>talvenix-line-check 1.1.0</td>",
        "<td>simulated rig</td>",
        "<tr><td>Az</td><td>Gray</td><td>360</td><td>0</td></tr>",
        "<b>Az line L7 (Az-MB, pin 12) stuck active",
        "<tr><td>L7</td><td>Az 7</td><td>Az-MB</td><td>12</td><td>0</td><td><b>stuck "
        "active</b></td></tr>",
        "<tr><td>L59</td><td>El 9</td><td>El-HB</td>",
        "No wiggle test ran in this log.",
        "<img src=\"data:image/png;base64,iVBOR",
    };
    for (const QString& part : expected) {
        EXPECT_TRUE(html.contains(part)) << part.toStdString();
    }
    // The line table: a header and a row for each of the 25 lines.
    const qsizetype table = html.indexOf("<h2>Lines</h2>");
    const QString lines = html.mid(table, html.indexOf("</table>", table) - table);
    EXPECT_EQ(lines.count("<tr>"), 26);
}

TEST_F(TestReportTest, APdfReportIsWrittenWithThePicture) {
    const QByteArray pdf = Written("report.pdf");
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.contains("/Subtype /Image")) << "the trace's picture";
    EXPECT_GT(pdf.size(), 10'000);
}

// Laid out on A4 with the report's margins, nothing is wider than the page's text: printed as
// it was, with margins of its own inside the page's, the trace lost its last tenth.
TEST_F(TestReportTest, ThePdfsPageHoldsTheWholeTrace) {
    QPdfWriter pdf(out.filePath("probe.pdf"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QTextDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("trace.png")),
                         TracePicture(subject.trace));
    document.setHtml(ReportHtml(subject, QStringLiteral("trace.png")));
    LayOutForPage(document, pdf.pageLayout());
    const double textWidth = pdf.pageLayout().paintRect(QPageLayout::Inch).width() * 96.0;
    EXPECT_NEAR(document.pageSize().width(), textWidth, 1.0);
    EXPECT_LE(document.documentLayout()->documentSize().width(), textWidth + 0.5);
    EXPECT_LE(document.documentMargin(), 0.0);
}

TEST_F(TestReportTest, AReportThatCannotBeWrittenSaysWhyAndLeavesNothing) {
    QString error;
    EXPECT_FALSE(WriteReport(subject, out.filePath("no-such-folder/report.pdf"), error));
    EXPECT_FALSE(error.isEmpty());

    // A disk that takes no more than 4 kB of a file (a file size limit stands in for a full
    // disk): the system's reason, not "Unknown error", and no file left.
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    error.clear();
    const bool written = WriteReport(subject, out.filePath("full.pdf"), error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "File too large") << error.toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath("full.pdf")));
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(TestReportTest, ThePictureMarksTheJumpsOfTheTrace) {
    const QImage picture = TracePicture(judgement.trace, QSize(600, 240));
    EXPECT_EQ(picture.size(), QSize(600, 240));
    int red = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 0) << "L7 stuck active makes the azimuth jump";
}

TEST(LiveReportSubject, IsACopyOfTheLiveCheckWithItsTraceBrokenWhereCyclesAreMissing) {
    LineCheck check;
    const auto start = std::chrono::steady_clock::now();
    const auto at = [&](std::uint64_t n) { return start + n * std::chrono::milliseconds(270); };
    for (std::uint64_t n = 1; n <= 200; ++n) {
        // Cycles 101 to 130 never came (stale): the azimuth is 30 steps on after them, more
        // than a jump's 1/32 of a turn.
        if (n <= 100 || n > 130) {
            check.Add(recorded::Cycle(n, at(n)));
        }
    }
    const qint64 written = 1'797'310'800'000; // 2026-12-15T05:00:00Z
    const ReportSubject subject =
        LiveReportSubject(check, "simulated rig", "talvenix-test-sim 1.1.0", written, at(200));
    const std::vector<std::pair<std::string, std::string>> checked = {
        {"Checked", "the live check"},
        {"Port", "simulated rig"},
        {"Time span", "2026-12-15 04:59:06 to 05:00:00 UTC (0:00:53)"},
        {"Cycles", "170 checked since the check started or was reset"},
    };
    EXPECT_EQ(subject.checked, checked);
    EXPECT_EQ(subject.settings[0], (AxisSetup{AxisCode::Gray, 360, 0}));
    EXPECT_EQ(subject.wiggleSummary, "No wiggle test ran.");
    EXPECT_FALSE(subject.wiggle);
    for (const TraceOverview& t : subject.trace) {
        const std::vector<OverviewPoint>& points = t.Points();
        ASSERT_EQ(points.size(), 170u);
        for (std::size_t i = 1; i < points.size(); ++i) {
            EXPECT_EQ(points[i].gapBefore, i == 100) << "point " << i;
        }
        EXPECT_NEAR(points[100].seconds, 130 * 0.27, 1e-9);
    }
    EXPECT_FALSE(subject.trace[0].FirstJump()) << "the missing cycles are no jump";
    // The elevation sweeps 0..90 and starts again at 0: a jump, at cycle 91.
    ASSERT_TRUE(subject.trace[1].FirstJump());
    EXPECT_NEAR(*subject.trace[1].FirstJump(), 90 * 0.27, 1e-9);

    // The check goes on; the subject keeps what it was given.
    check.Add(recorded::Cycle(201, at(201)));
    EXPECT_EQ(subject.findings.cycles, 170);
}

} // namespace
