// The "Line check" window, offscreen: what it shows, Reset, Save log and its failure, the live
// check's report and its failure, that it draws only while it is shown, and how it lays its
// parts out for the space it gets.

#include "LineCheckWindow.h"

#include "BackgroundRereading.h"
#include "ControlsInSight.h"
#include "LineCheck.h"
#include "LogControls.h"
#include "LogReader.h"
#include "LogSaving.h"
#include "LogWriter.h"
#include "PositionTrace.h"
#include "ReportSaving.h"
#include "SyntheticCycles.h"
#include "WigglePanel.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace synthetic;

class LineCheckWindowTest : public ::testing::Test {
protected:
    void Feed(int cycles) {
        for (int i = 0; i < cycles; ++i) {
            check.Add(rig.Next());
        }
    }
    // Saves and waits, bounded, for the save's thread to finish; returns whether it wrote.
    bool SaveAndWait(const QString& path) {
        if (!window.SaveLogTo(path)) {
            return false;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.logSave()->Running(); }, 10000));
        return window.saveFailure() == nullptr;
    }
    QString Cell(QTableWidget* table, int row, int column) {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QString();
    }

    Rig rig;
    LineCheck check;
    LineCheckWindow window{check};
};

TEST_F(LineCheckWindowTest, IsTheLineCheckWindowWithPlainNumbers) {
    EXPECT_EQ(window.windowTitle(), "Line check");
    EXPECT_EQ(window.locale(), QLocale::c());
    EXPECT_EQ(window.lineTable()->locale(), QLocale::c());
    ASSERT_EQ(window.lineTable()->rowCount(), 25);
    // In indicator order, with group and connector pin.
    EXPECT_EQ(Cell(window.lineTable(), 0, 0), "L0");
    EXPECT_EQ(Cell(window.lineTable(), 7, 0), "L7");
    EXPECT_EQ(Cell(window.lineTable(), 7, 2), "Az-MB");
    EXPECT_EQ(Cell(window.lineTable(), 7, 3), "12");
    EXPECT_EQ(Cell(window.lineTable(), 15, 0), "L50");
    EXPECT_EQ(Cell(window.lineTable(), 24, 0), "L59");
    EXPECT_EQ(Cell(window.lineTable(), 24, 2), "El-HB");
    EXPECT_EQ(Cell(window.lineTable(), 24, 3), "11");
}

TEST_F(LineCheckWindowTest, ShowsTheVerdictsOfAStuckLine) {
    rig.faults = {StuckInactive(7)};
    Feed(300);
    window.show();
    const QString verdict = window.verdict()->text();
    EXPECT_TRUE(verdict.startsWith("Az line L7 (Az-MB, pin 12) stuck inactive: it never changed "
                                   "while L6 changed "))
        << verdict.toStdString();
    EXPECT_EQ(Cell(window.lineTable(), 7, 7), "stuck inactive");
    EXPECT_EQ(Cell(window.lineTable(), 7, 4), "1 inactive");
    EXPECT_EQ(Cell(window.lineTable(), 7, 5), "0");
    EXPECT_EQ(Cell(window.lineTable(), 6, 7), "fine");
    EXPECT_EQ(Cell(window.axisTable(), 0, 0), "Gray");
    EXPECT_EQ(Cell(window.axisTable(), 2, 0), "300");
    EXPECT_EQ(Cell(window.axisTable(), 1, 1), "0 .. 90");
    EXPECT_TRUE(Cell(window.axisTable(), 5, 0).contains("stuck inactive"));
}

TEST_F(LineCheckWindowTest, IsBuiltAndDrawsOnlyWhenShownAndOnlyWhenACycleCameIn) {
    Feed(10);
    EXPECT_EQ(window.refreshes(), 0); // never shown: nothing drawn, nothing built
    EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty());
    window.show();
    EXPECT_EQ(window.refreshes(), 1);
    window.Refresh();
    EXPECT_EQ(window.refreshes(), 1); // nothing new
    Feed(1);
    QTest::qWait(LineCheckWindow::RedrawMs * 2 + 100);
    EXPECT_EQ(window.refreshes(), 2);
    window.hide();
    Feed(5);
    QTest::qWait(LineCheckWindow::RedrawMs * 2 + 100);
    EXPECT_EQ(window.refreshes(), 2);
    EXPECT_EQ(check.Record().Size(), 16u); // the record kept on while hidden
}

TEST_F(LineCheckWindowTest, TheTraceShowsTheLastMinuteWithJumpsMarked) {
    rig.faults = {StuckInactive(7)}; // jumps at 255 -> 256 and beyond
    Feed(400);
    window.show();
    // 60 s of 270 ms cycles: the newest and 222 before it.
    EXPECT_EQ(window.trace()->AzimuthPoints(), 223);
    EXPECT_EQ(window.trace()->ElevationPoints(), 223);
    EXPECT_GT(window.trace()->JumpMarks(), 0);
}

// A swap repaired in the last minute, and a line stuck since a moment in it: the trace marks
// where each was seen gone (on both lines of the pair) or began, and the table and the verdict
// line tell the pair as fine since, the line as stuck since.
TEST_F(LineCheckWindowTest, TheTraceMarksWhereAFaultBeganAndWhereItWasSeenGone) {
    rig.faults = {Swapped(3, 5)};
    Feed(300);
    rig.faults = {};
    Feed(100);
    window.show();
    EXPECT_EQ(window.trace()->GoneMarks(), 2);
    EXPECT_EQ(window.trace()->BeganMarks(), 0);
    EXPECT_TRUE(Cell(window.lineTable(), 3, 7).startsWith("fine since "))
        << Cell(window.lineTable(), 3, 7).toStdString();
    EXPECT_TRUE(window.verdict()->text().startsWith("No fault now. Az lines L3"))
        << window.verdict()->text().toStdString();

    rig.faults = {StuckInactive(2)};
    Feed(100);
    window.Refresh();
    EXPECT_EQ(window.trace()->BeganMarks(), 1) << window.verdict()->text().toStdString();
    EXPECT_TRUE(Cell(window.lineTable(), 2, 7).startsWith("stuck inactive since "))
        << Cell(window.lineTable(), 2, 7).toStdString();
}

TEST_F(LineCheckWindowTest, ResetClearsCountersAndVerdicts) {
    rig.faults = {StuckActive(2)};
    Feed(100);
    window.show();
    EXPECT_EQ(Cell(window.lineTable(), 2, 7), "stuck active");
    window.resetButton()->click();
    EXPECT_EQ(window.verdict()->text(), "Waiting for the first cycle.");
    EXPECT_EQ(Cell(window.lineTable(), 2, 7), "not yet exercised");
    EXPECT_EQ(Cell(window.lineTable(), 1, 5), "0");
    EXPECT_EQ(Cell(window.axisTable(), 2, 0), "0");
}

TEST_F(LineCheckWindowTest, TheJumpThresholdIsSetInTheWindowAndReadOffTheUiThread) {
    rig.az.motion = Turning(0, 22.0, 360); // 5.9 steps a cycle
    Feed(100);
    window.show();
    EXPECT_EQ(window.jumpDivisor()->value(), 32);
    EXPECT_EQ(Cell(window.axisTable(), 3, 0), "0");
    EXPECT_FALSE(window.rereadingNote()->isVisible());
    window.jumpDivisor()->setValue(64);
    EXPECT_TRUE(window.rereadingNote()->isVisible());
    EXPECT_EQ(window.rereadingNote()->text(), "re-reading…");
    Feed(20); // arriving while the record is read again
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.rereading()->Running(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.rereadingNote()->isVisible());
    EXPECT_EQ(check.JumpDivisor(), 64);
    EXPECT_EQ(Cell(window.axisTable(), 2, 0), "120");
    EXPECT_GT(Cell(window.axisTable(), 3, 0).toInt(), 100) << "nearly every step is a jump now";
}

TEST_F(LineCheckWindowTest, TheJumpThresholdCountsOnceConfirmedNotAtEveryDigit) {
    Feed(20);
    window.show();
    QSpinBox* field = window.jumpDivisor();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "128");
    EXPECT_EQ(check.JumpDivisor(), 32);
    EXPECT_FALSE(window.rereadingNote()->isVisible());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return check.JumpDivisor() == 128; }, 10000));
}

// Written on a thread of its own as a cycle log that reads back into the record's cycles; the
// button says it is saving meanwhile.
TEST_F(LineCheckWindowTest, SaveLogWritesTheRecordAsACycleLog) {
    Feed(15);
    for (int k = 0; k < 3; ++k) {
        rig.Next(); // stale: a gap in the cycles' numbers
    }
    Feed(5);
    window.SetLogPort("the simulated rig");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("line-check.csv");
    ASSERT_TRUE(window.SaveLogTo(path));
    EXPECT_FALSE(window.saveButton()->isEnabled());
    EXPECT_EQ(window.saveButton()->text(), "Saving…");
    EXPECT_FALSE(window.SaveLogTo(path)); // one at a time
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.logSave()->Running(); }, 10000));
    EXPECT_TRUE(window.saveButton()->isEnabled());
    EXPECT_EQ(window.saveButton()->text(), "Save log…");
    EXPECT_EQ(window.saveFailure(), nullptr);

    const LogReading read = ReadLogRows({path.toStdString()});
    ASSERT_FALSE(read.result.error);
    ASSERT_EQ(read.result.files.size(), 1u);
    EXPECT_EQ(read.result.files[0].header.port, "the simulated rig");
    ASSERT_EQ(read.rows.size(), 20u);
    const auto start = check.Record()[0].CycleTime;
    for (std::size_t i = 0; i < read.rows.size(); ++i) {
        const CycleEntry e = check.Record().Shown(i);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(e.CycleTime - start).count();
        EXPECT_EQ(read.rows[i], RowOf(e, ms, {.gap = i == 15})) << "row " << i;
    }
}

// A record longer than a slice is copied over several turns of the event loop; the log holds
// the cycles recorded when Save log was pressed, not those that came while it was copied.
TEST_F(LineCheckWindowTest, TheLogHoldsTheCyclesRecordedWhenSaveWasPressed) {
    const int cycles = static_cast<int>(2 * BackgroundLogSave::CopySlice) + 100;
    Feed(cycles);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("line-check.csv");
    ASSERT_TRUE(window.SaveLogTo(path));
    Feed(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.logSave()->Running(); }, 10000));
    const LogReading read = ReadLogRows({path.toStdString()});
    ASSERT_FALSE(read.result.error);
    ASSERT_EQ(read.rows.size(), static_cast<std::size_t>(cycles));
    EXPECT_EQ(read.rows.back().Groups.AzLB(), check.Record()[cycles - 1].Groups.AzLB());
}

// Closing the window (here: the program ending) while it saves waits for the file: it is there
// whole, and no temporary file is left beside it.
TEST_F(LineCheckWindowTest, AWindowClosedWhileSavingLeavesTheWholeFile) {
    // More than a slice: the window closes while the copy is still being made.
    const int cycles = static_cast<int>(BackgroundLogSave::CopySlice) + 10;
    Feed(cycles);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("line-check.csv");
    {
        LineCheckWindow closing(check);
        ASSERT_TRUE(closing.SaveLogTo(path));
    }
    const LogReading read = ReadLogRows({path.toStdString()});
    EXPECT_FALSE(read.result.error);
    EXPECT_EQ(read.rows.size(), static_cast<std::size_t>(cycles));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"line-check.csv"});
}

TEST_F(LineCheckWindowTest, AFailedSaveSaysSoAndKeepsTheRecord) {
    Feed(20);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    window.show();
    EXPECT_FALSE(SaveAndWait(dir.filePath("no/such/folder/log.csv")));
    ASSERT_NE(window.saveFailure(), nullptr);
    EXPECT_TRUE(window.saveFailure()->isVisible());
    EXPECT_TRUE(window.saveFailure()->text().contains("Nothing recorded is lost"));
    EXPECT_EQ(check.Record().Size(), 20u);
}

// Through a folder the user may not write to. Root may write to any folder, so this half runs
// only for other users; the log writer's own test makes the write fail for root as well.
TEST_F(LineCheckWindowTest, AFailedSaveLeavesAGoodFileAlone) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may write to any folder; LineCheckTest's failing writers cover "
                        "an earlier file kept on a failed save";
    }
    Feed(20);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("kept.csv");
    {
        QFile good(path);
        ASSERT_TRUE(good.open(QIODevice::WriteOnly));
        good.write("an earlier log\n");
    }
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool saved = SaveAndWait(path);
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(saved);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "an earlier log\n");
    EXPECT_NE(window.saveFailure(), nullptr);
    EXPECT_EQ(check.Record().Size(), 20u);
}

// Starts the live check's report and waits, bounded, for its thread.
bool SaveReportAndWait(LogControls* controls, const QString& path) {
    if (!controls->SaveReportTo(path)) {
        return false;
    }
    EXPECT_EQ(controls->reportButton()->text(), "Saving…");
    EXPECT_FALSE(controls->reportButton()->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controls->reportSave()->Running(); }, 30000));
    EXPECT_EQ(controls->reportButton()->text(), "Save report…");
    EXPECT_TRUE(controls->reportButton()->isEnabled());
    return controls->message() == nullptr;
}

TEST_F(LineCheckWindowTest, ALiveReportHoldsTheLineTableAndNamesTheLivePort) {
    rig.faults = {StuckInactive(7)};
    window.SetLogPort("/dev/parport0");
    check.StartWiggleTest();
    Feed(300);
    check.StopWiggleTest();
    // Built before it is shown: a layout shows the children of a shown window only at the next
    // turn of the event loop.
    LogControls* controls = window.logControls();
    window.show();
    EXPECT_TRUE(controls->reportButton()->isVisible()) << "offered while the live check shows";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(SaveReportAndWait(controls, dir.filePath("live.html")));
    QFile file(dir.filePath("live.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    const QStringList expected = {
        "<th align=\"left\">Checked</th><td>the live check</td>",
        "<th align=\"left\">Port</th><td>/dev/parport0</td>",
        "<th align=\"left\">Cycles</th><td>300 checked since",
        "<tr><td>Az</td><td>Gray</td><td>360</td><td>0</td></tr>",
        "<b>Az line L7 (Az-MB, pin 12) stuck inactive",
        "<tr><td>L7</td><td>Az 7</td><td>Az-MB</td><td>12</td><td>0</td><td><b>stuck "
        "inactive</b></td></tr>",
        "Wiggle test ran for ",
        "<img src=\"data:image/png;base64,iVBOR",
    };
    for (const QString& part : expected) {
        EXPECT_TRUE(html.contains(part)) << part.toStdString();
    }
    const qsizetype table = html.indexOf("<h2>Lines</h2>");
    const QString lines = html.mid(table, html.indexOf("</table>", table) - table);
    EXPECT_EQ(lines.count("<tr>"), 26) << "a header and the 25 lines";
}

TEST_F(LineCheckWindowTest, AReportThatCannotBeWrittenSaysWhyAndLeavesNoFile) {
    Feed(20);
    window.show();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name is taken by a folder: no report can be put there.
    ASSERT_TRUE(QDir(dir.path()).mkdir("report.pdf"));
    LogControls* controls = window.logControls();
    EXPECT_FALSE(SaveReportAndWait(controls, dir.filePath("report.pdf")));
    ASSERT_NE(controls->message(), nullptr);
    const QString text = controls->message()->text();
    EXPECT_TRUE(
        text.startsWith("The report could not be written to " + dir.filePath("report.pdf") + ":\n"))
        << text.toStdString();
    EXPECT_GT(text.size(), text.indexOf('\n') + 1) << "and why";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"report.pdf"});
    EXPECT_TRUE(QDir(dir.filePath("report.pdf")).isEmpty());
}

} // namespace

namespace {

using Arrangement = LineCheckWindow::Arrangement;

// The window at sizes a window manager gives it beside the classic main window: its parts side
// by side where they fit, else as tabs; either way every control whole, and the parts shown
// again when it grows back.
TEST_F(LineCheckWindowTest, LaysItsPartsOutForTheSpaceItGets) {
    window.show();
    struct Row {
        const char* name;
        QSize size;
        Arrangement arrangement;
    };
    const Row rows[] = {
        {"its preferred size", {1440, 720}, Arrangement::SideBySide},
        {"right of it on 1366 x 768", {514, 711}, Arrangement::Tabs},
        {"below it on 1920 x 1080", {1440, 570}, Arrangement::SideBySide},
        {"left of it on 1280 x 720", {392, 663}, Arrangement::Tabs},
        {"its least size", window.minimumSize(), Arrangement::Tabs},
    };
    for (const Row& row : rows) {
        window.resize(row.size);
        QTest::qWait(50);
        EXPECT_EQ(window.size(), row.size) << row.name;
        EXPECT_EQ(window.arrangement(), row.arrangement) << row.name;
        if (row.arrangement == Arrangement::SideBySide) {
            EXPECT_FALSE(window.tabs()->isVisible()) << row.name;
            EXPECT_TRUE(window.lineTable()->isVisible() && window.axisTable()->isVisible() &&
                        window.wiggle()->isVisible())
                << row.name;
        } else {
            ASSERT_TRUE(window.tabs()->isVisible()) << row.name;
            ASSERT_EQ(window.tabs()->count(), 3) << row.name;
            EXPECT_EQ(window.tabs()->tabText(0), "Lines");
            EXPECT_EQ(window.tabs()->tabText(1), "Axes and trace");
            EXPECT_EQ(window.tabs()->tabText(2), "Wiggle test");
        }
        const QRect shown(window.mapToGlobal(QPoint(0, 0)), window.size());
        EXPECT_EQ(CutControls(window, shown), QStringList()) << row.name;
    }
}

// What the window asks of the screen: its three parts side by side at 1440 x 720, down to what
// they need in a row; as tabs, down to a size that fits left of the classic main window on a
// 1280 x 720 screen with a panel (394 x 688, less a frame of 8 x 32).
TEST_F(LineCheckWindowTest, ItsLeastSizeFitsBesideTheMainWindowOnALaptop) {
    const std::vector<WindowForm> forms = window.Forms();
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0].preferred, QSize(1440, 720));
    EXPECT_LE(forms[1].minimum.width(), 394 - 8);
    EXPECT_LE(forms[1].minimum.height(), 688 - 32);
    EXPECT_EQ(window.minimumSize(), forms[1].minimum);
    EXPECT_GE(forms[0].minimum.width(), forms[1].minimum.width());
    EXPECT_GE(forms[0].minimum.height(), forms[1].minimum.height());
}

// Narrow, the lines' table scrolls sideways, so each line's verdict, level and changes follow
// its name; wide again, the columns are in their order.
TEST_F(LineCheckWindowTest, NarrowEachLinesVerdictFollowsItsName) {
    QHeaderView* columns = window.lineTable()->horizontalHeader();
    window.resize(392, 663);
    window.show();
    QTest::qWait(50);
    QStringList order;
    for (int shown = 0; shown < columns->count(); ++shown) {
        order << window.lineTable()->horizontalHeaderItem(columns->logicalIndex(shown))->text();
    }
    EXPECT_EQ(order, (QStringList{"Line", "Verdict", "Level", "Changes", "Since change", "Axis bit",
                                  "Group", "Pin"}));
    window.resize(1440, 720);
    QTest::qWait(50);
    for (int shown = 0; shown < columns->count(); ++shown) {
        EXPECT_EQ(columns->logicalIndex(shown), shown);
    }
}

} // namespace
