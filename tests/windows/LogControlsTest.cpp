// The line check window's recording and log controls: a log opened is judged off the UI thread
// and shown with its name and span in the title while the live check goes on, its trace over the
// whole log with the first jump a click away and no line across a gap; "Back to live" returns; a
// log that cannot be read says why; "Record to file…" records the shown cycles and shows what it
// has written.

#include "LogControls.h"

#include "EventLoopWait.h"
#include "LineCheck.h"
#include "LineCheckWindow.h"
#include "LogFiles.h"
#include "LogOpening.h"
#include "LogTrace.h"
#include "PositionTrace.h"
#include "RecordedCycles.h"
#include "Recorder.h"
#include "ReportSaving.h"

#include <QChartView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Azimuth turning one step a cycle, 270 ms apart; the row `jumpRow` jumps 100 steps ahead (more
// than 1/32 of a turn: the first jump), and the rows from `gapRow` on come 100 s later (a gap).
std::string JumpingLog(int rows, int jumpRow, int gapRow) {
    std::vector<LogRow> out;
    for (int i = 0; i < rows; ++i) {
        const std::int64_t ms = i * 270 + (i >= gapRow ? 100'000 : 0);
        out.push_back(logsample::Row(ms, (i + (i >= jumpRow ? 100 : 0)) % 360, 45));
    }
    return logsample::Text(logsample::Header(), out);
}

class LogControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Built before it is shown: a layout shows the children of a shown window only at the
        // next turn of the event loop.
        window.logControls();
        window.show();
    }

    // Opens the logs as "Open log…" does and waits for the judgement.
    void Open(const QStringList& paths) {
        LogControls* controls = window.logControls();
        controls->OpenLogs(paths);
        ASSERT_TRUE(RunEventLoopUntil([&] { return !controls->opening()->Running(); }));
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    LineCheck check;
    LineCheckWindow window{check};
};

TEST_F(LogControlsTest, AnOpenedLogIsShownWithItsNameAndSpanUntilBackToLive) {
    const QString path = logsample::WriteLog(dir, "night.csv", logsample::TurningLog(1440, 0x80));
    ASSERT_NO_FATAL_FAILURE(Open({path}));
    LogControls* controls = window.logControls();
    ASSERT_TRUE(controls->Shown());
    EXPECT_EQ(window.windowTitle(),
              "Line check — night.csv, 2026-12-15 03:00:00 to 03:06:28 UTC (0:06:28)");
    EXPECT_TRUE(window.verdict()->text().startsWith("Az line L7 (Az-MB, pin 12) stuck active"))
        << window.verdict()->text().toStdString();
    EXPECT_EQ(window.lineTable()->item(7, 7)->text(), "stuck active");
    EXPECT_FALSE(window.resetButton()->isEnabled());
    EXPECT_FALSE(window.saveButton()->isEnabled());
    EXPECT_FALSE(window.jumpDivisor()->isEnabled());
    EXPECT_TRUE(controls->backButton()->isVisible());
    EXPECT_EQ(controls->logNote()->text(), "1440 cycles in 1 file");

    // The live check goes on under the log, and the window keeps showing the log.
    for (int i = 1; i <= 3; ++i) {
        check.Add(recorded::Cycle(static_cast<std::uint64_t>(i), std::chrono::steady_clock::now()));
    }
    window.Refresh();
    EXPECT_EQ(check.Findings().cycles, 3);
    EXPECT_EQ(window.lineTable()->item(7, 7)->text(), "stuck active");

    // Save report… writes the log's report, on a thread of its own.
    ASSERT_TRUE(controls->reportButton()->isVisible());
    ASSERT_TRUE(controls->SaveReportTo(dir.filePath("night.html")));
    ASSERT_TRUE(RunEventLoopUntil([&] { return !controls->reportSave()->Running(); }));
    EXPECT_FALSE(controls->message());
    QFile report(dir.filePath("night.html"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().contains("<td><b>stuck active</b></td>"));

    controls->backButton()->click();
    EXPECT_FALSE(controls->Shown());
    EXPECT_EQ(window.windowTitle(), "Line check");
    EXPECT_TRUE(window.resetButton()->isEnabled());
    EXPECT_FALSE(controls->backButton()->isVisible());
    EXPECT_TRUE(controls->reportButton()->isVisible());     // now for the live check
    EXPECT_EQ(window.axisTable()->item(2, 0)->text(), "3"); // the live check's cycles
}

TEST_F(LogControlsTest, ALogThatCannotBeReadSaysWhereAndWhatAndTheWindowStaysLive) {
    const QString path = logsample::WriteLog(
        dir, "bad.csv", logsample::Text(logsample::Header(), {}) + "0.000,3,0,0,0,0\n");
    ASSERT_NO_FATAL_FAILURE(Open({path}));
    LogControls* controls = window.logControls();
    EXPECT_FALSE(controls->Shown());
    EXPECT_EQ(window.windowTitle(), "Line check");
    ASSERT_TRUE(controls->message());
    EXPECT_TRUE(controls->message()->text().contains(path + ":7:"))
        << controls->message()->text().toStdString();
    EXPECT_TRUE(controls->openButton()->isEnabled());
}

TEST_F(LogControlsTest, AnOpenedLogsTraceSpansTheWholeLogAndTheFirstJumpIsOneClickAway) {
    ASSERT_NO_FATAL_FAILURE(
        Open({logsample::WriteLog(dir, "turning.csv", JumpingLog(1500, 1000, 1500))}));
    LogTrace* trace = window.logTrace();
    ASSERT_TRUE(trace);
    EXPECT_TRUE(trace->isVisible());
    EXPECT_FALSE(window.trace()->isVisible());
    // The whole log, 1499 cycles of 270 ms, is in view.
    EXPECT_DOUBLE_EQ(trace->ShownFrom(), 0);
    EXPECT_NEAR(trace->ShownTo(), 1499 * 0.27, 1e-6);
    ASSERT_TRUE(trace->FirstJump());
    EXPECT_NEAR(*trace->FirstJump(), 1000 * 0.27, 1e-6);

    trace->firstJumpButton()->click();
    EXPECT_NEAR(trace->ShownFrom(), 1000 * 0.27 - LogTrace::AroundJumpSeconds / 2, 1e-6);
    EXPECT_NEAR(trace->ShownTo(), 1000 * 0.27 + LogTrace::AroundJumpSeconds / 2, 1e-6);
    EXPECT_GT(trace->JumpMarks(), 0);

    // The wheel zooms in around the pointer; a drag moves along the log; neither leaves it.
    const double before = trace->ShownTo() - trace->ShownFrom();
    QWidget* viewport = trace->view()->viewport();
    const QPointF middle(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    EXPECT_NEAR(trace->ShownTo() - trace->ShownFrom(), before * 0.8, 1e-6);
    EXPECT_LT(trace->ShownFrom(), 1000 * 0.27);
    EXPECT_GT(trace->ShownTo(), 1000 * 0.27);
    QMouseEvent press(QEvent::MouseButtonPress, middle, viewport->mapToGlobal(middle),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &press);
    const QPointF far(-100'000, middle.y());
    QMouseEvent move(QEvent::MouseMove, far, viewport->mapToGlobal(far), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    EXPECT_NEAR(trace->ShownTo(), 1499 * 0.27, 1e-6) << "dragged to the log's end, not beyond";
    trace->wholeLogButton()->click();
    EXPECT_DOUBLE_EQ(trace->ShownFrom(), 0);
    EXPECT_NEAR(trace->ShownTo(), 1499 * 0.27, 1e-6);

    // Back to live: the live minute again.
    window.logControls()->BackToLive();
    EXPECT_FALSE(trace->isVisible());
    EXPECT_TRUE(window.trace()->isVisible());
}

TEST_F(LogControlsTest, AnOpenedLogsTraceDrawsNoLineAcrossAGap) {
    // 400 rows, 100 s without a row, 600 rows 100 steps further on.
    ASSERT_NO_FATAL_FAILURE(
        Open({logsample::WriteLog(dir, "gap.csv", JumpingLog(1000, 400, 400))}));
    ASSERT_EQ(window.logControls()->Shown()->gaps, 1);
    LogTrace* trace = window.logTrace();
    const double gapFrom = 399 * 0.27, gapTo = 400 * 0.27 + 100;
    EXPECT_NEAR(trace->ShownTo(), 999 * 0.27 + 100, 1e-6);
    for (const bool elevation : {false, true}) {
        const std::vector<const QLineSeries*> lines = trace->StretchLines(elevation);
        ASSERT_EQ(lines.size(), 2u) << "elevation " << elevation;
        EXPECT_EQ(lines[0]->count() + lines[1]->count(), 1000);
        for (const QLineSeries* line : lines) {
            const QList<QPointF> points = line->points();
            const bool before = points.back().x() <= gapFrom + 1e-6;
            const bool after = points.front().x() >= gapTo - 1e-6;
            EXPECT_TRUE(before || after)
                << "a line from " << points.front().x() << " s to " << points.back().x() << " s";
        }
        EXPECT_EQ(trace->Dots(elevation), 0);
    }
    EXPECT_EQ(trace->JumpMarks(), 0) << "the gap is no jump";
}

RecordingWorker::Setup AwakeSetup() {
    RecordingWorker::Setup setup;
    setup.files = std::make_unique<PosixFileSystem>();
    setup.sleepInhibition = [] {
        class Awake : public SleepInhibition {
            void Acquire(const std::string&, Answer answer) override { answer(std::nullopt); }
            void Release() override {}
        };
        return std::make_unique<Awake>();
    };
    setup.program = "talvenix-test-sim 1.1.0";
    setup.port = "simulated rig";
    return setup;
}

TEST_F(LogControlsTest, RecordToFileRecordsTheShownCyclesAndShowsWhatItWrote) {
    Recorder recorder(AwakeSetup());
    window.SetRecorder(&recorder);
    LogControls* controls = window.logControls();
    ASSERT_TRUE(controls->recordButton()->isVisible());
    EXPECT_EQ(controls->recordButton()->text(), "Record to file…");

    controls->StartRecording(dir.path());
    EXPECT_EQ(controls->recordButton()->text(), "Stop recording");
    EXPECT_TRUE(controls->recordingStatus()->isVisible());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= 20; ++i) {
        recorder.Record(recorded::Cycle(static_cast<std::uint64_t>(i),
                                        start + i * std::chrono::milliseconds(270)));
    }
    ASSERT_TRUE(RunEventLoopUntil([&] {
        return controls->recordingStatus()->text().startsWith("Recording to " + dir.path() + ": ");
    })) << controls->recordingStatus()->text().toStdString();

    controls->recordButton()->click();
    EXPECT_EQ(controls->recordButton()->text(), "Record to file…");
    EXPECT_FALSE(controls->recordingStatus()->isVisible());
    QSignalSpy stopped(&recorder, &Recorder::Stopped);
    ASSERT_TRUE(stopped.wait(10000));
    EXPECT_FALSE(controls->message()); // asked to stop: nothing to tell

    // What it recorded opens as a log.
    ASSERT_NO_FATAL_FAILURE(Open({dir.path()}));
    ASSERT_TRUE(controls->Shown());
    EXPECT_EQ(controls->Shown()->rows, 20u);
}

TEST_F(LogControlsTest, ARecordingThatStopsByItselfSaysWhy) {
    RecordingWorker::Setup setup = AwakeSetup();
    setup.limits.keepFree = std::uint64_t{1} << 50; // no disk here has a petabyte free
    Recorder recorder(std::move(setup));
    window.SetRecorder(&recorder);
    LogControls* controls = window.logControls();
    controls->StartRecording(dir.path());
    recorder.Record(recorded::Cycle(1, std::chrono::steady_clock::now()));
    ASSERT_TRUE(RunEventLoopUntil([&] { return controls->message() != nullptr; }));
    EXPECT_TRUE(controls->message()->text().startsWith(
        "Recording could not start: writing more would leave less than "))
        << controls->message()->text().toStdString();
    EXPECT_EQ(controls->recordButton()->text(), "Record to file…");
    EXPECT_FALSE(controls->recordingStatus()->isVisible());
}

} // namespace
