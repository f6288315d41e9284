// The report of a judged log: a recording of the simulated rig with a stuck line, written as
// HTML and as PDF, holds the settings, the verdicts, the table of the 25 lines and the trace.

#include "TestReport.h"

#include "LogJudgement.h"
#include "RigRecording.h"
#include "TracePicture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST_F(TestReportTest, AReportThatCannotBeWrittenSaysWhyAndLeavesNothing) {
    QString error;
    EXPECT_FALSE(WriteReport(subject, out.filePath("no-such-folder/report.pdf"), error));
    EXPECT_FALSE(error.isEmpty());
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

} // namespace
