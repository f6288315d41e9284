// The "Line check" window, offscreen: what it shows, Reset, Save log and its failure, and that
// it draws only while it is shown.

#include "LineCheckWindow.h"

#include "LineCheck.h"
#include "PositionTrace.h"
#include "SyntheticCycles.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace synthetic;

// Feeds made-up cycles from the rig straight into the check that the window shows. The window
// holds on to the check, so check is declared before it and outlives it. A test sets the rig's
// faults or motion before Feed, as they shape the cycles that come after.
class LineCheckWindowTest : public ::testing::Test {
protected:
    void Feed(int cycles) {
        for (int i = 0; i < cycles; ++i) {
            check.Add(rig.Next());
        }
    }
    // A cell without an item reads as an empty text, so a missing cell fails a comparison instead
    // of crashing the test.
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
    // Stops the test here if the rows are not all there, as the checks below count on rows up to
    // 24.
    ASSERT_EQ(window.lineTable()->rowCount(), 25);
    // In indicator order, with group and connector pin.
    EXPECT_EQ(Cell(window.lineTable(), 0, 0), "L0");
    EXPECT_EQ(Cell(window.lineTable(), 7, 0), "L7");
    EXPECT_EQ(Cell(window.lineTable(), 7, 2), "Az-MB");
    EXPECT_EQ(Cell(window.lineTable(), 7, 3), "12");
    // Row and indicator part here: the indicators jump to 50, so rows 15 to 24 hold L50 to L59.
    EXPECT_EQ(Cell(window.lineTable(), 15, 0), "L50");
    EXPECT_EQ(Cell(window.lineTable(), 24, 0), "L59");
    EXPECT_EQ(Cell(window.lineTable(), 24, 2), "El-HB");
    EXPECT_EQ(Cell(window.lineTable(), 24, 3), "11");
}

TEST_F(LineCheckWindowTest, ShowsTheVerdictsOfAStuckLine) {
    rig.faults = {StuckInactive(7)};
    // The cycles come in before the window is shown, so it has to draw from what the check has
    // already gathered.
    Feed(300);
    window.show();
    const QString verdict = window.verdict()->text();
    EXPECT_TRUE(verdict.startsWith("Az line L7 (Az-MB, pin 12) stuck inactive: it never changed "
                                   "while L6 changed "))
        << verdict.toStdString();
    EXPECT_EQ(Cell(window.lineTable(), 7, 7), "stuck inactive");
    EXPECT_EQ(Cell(window.lineTable(), 7, 4), "1 inactive");
    EXPECT_EQ(Cell(window.lineTable(), 7, 5), "0");
    // L6 is the evidence against L7, and must not be blamed along with it.
    EXPECT_EQ(Cell(window.lineTable(), 6, 7), "fine");
    EXPECT_EQ(Cell(window.axisTable(), 0, 0), "Gray");
    EXPECT_EQ(Cell(window.axisTable(), 2, 0), "300");
    EXPECT_EQ(Cell(window.axisTable(), 1, 1), "0 .. 90");
    EXPECT_TRUE(Cell(window.axisTable(), 5, 0).contains("stuck inactive"));
}

// Follows the count of redraws through the window's life: none before the first show, one on
// showing, one more for a new cycle, and none while hidden.
TEST_F(LineCheckWindowTest, IsBuiltAndDrawsOnlyWhenShownAndOnlyWhenACycleCameIn) {
    Feed(10);
    EXPECT_EQ(window.refreshes(), 0); // never shown: nothing drawn, nothing built
    EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty());
    window.show();
    EXPECT_EQ(window.refreshes(), 1);
    window.Refresh();
    EXPECT_EQ(window.refreshes(), 1); // nothing new
    Feed(1);
    // Waits for more than two redraw intervals, so the timer has a second chance to draw. The
    // count of exactly 2 shows that it drew for the new cycle and not again.
    QTest::qWait(LineCheckWindow::RedrawMs * 2 + 100);
    EXPECT_EQ(window.refreshes(), 2);
    window.hide();
    Feed(5);
    QTest::qWait(LineCheckWindow::RedrawMs * 2 + 100);
    EXPECT_EQ(window.refreshes(), 2);
    // 10 cycles before showing, 1 while shown and 5 while hidden.
    EXPECT_EQ(check.Record().Size(), 16u); // the record kept on while hidden
}

TEST_F(LineCheckWindowTest, TheTraceShowsTheLastMinuteWithJumpsMarked) {
    rig.faults = {StuckInactive(7)}; // jumps at 255 -> 256 and beyond
    // 400 cycles last about 108 s, so the trace has to leave out the older ones.
    Feed(400);
    window.show();
    // 60 s of 270 ms cycles: the newest and 222 before it.
    EXPECT_EQ(window.trace()->AzimuthPoints(), 223);
    EXPECT_EQ(window.trace()->ElevationPoints(), 223);
    EXPECT_GT(window.trace()->JumpMarks(), 0);
}

TEST_F(LineCheckWindowTest, ResetClearsCountersAndVerdicts) {
    rig.faults = {StuckActive(2)};
    Feed(100);
    window.show();
    EXPECT_EQ(Cell(window.lineTable(), 2, 7), "stuck active");
    window.resetButton()->click();
    // Read straight after the click, with no wait for the redraw timer, so Reset itself has to
    // bring the window up to date.
    EXPECT_EQ(window.verdict()->text(), "Waiting for the first cycle.");
    EXPECT_EQ(Cell(window.lineTable(), 2, 7), "not yet exercised");
    EXPECT_EQ(Cell(window.lineTable(), 1, 5), "0");
    EXPECT_EQ(Cell(window.axisTable(), 2, 0), "0");
}

// The axis moves 5.9 steps a cycle, which is no jump at a divisor of 32 but is one at 64: a larger
// divisor means a lower threshold.
TEST_F(LineCheckWindowTest, TheJumpThresholdIsSetInTheWindow) {
    rig.az.motion = Turning(0, 22.0, 360); // 5.9 steps a cycle
    Feed(100);
    window.show();
    EXPECT_EQ(window.jumpDivisor()->value(), 32);
    EXPECT_EQ(Cell(window.axisTable(), 3, 0), "0");
    window.jumpDivisor()->setValue(64);
    EXPECT_EQ(check.JumpDivisor(), 64);
    // No cycle was fed since the divisor changed, so the jumps must come from judging the recorded
    // cycles again.
    EXPECT_NE(Cell(window.axisTable(), 3, 0), "0");
}

TEST_F(LineCheckWindowTest, SaveLogWritesTheRecordAsCsv) {
    Feed(20);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("line-check.csv");
    ASSERT_TRUE(window.SaveLogTo(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = file.readAll().split('\n');
    ASSERT_EQ(rows.size(), 22); // header, 20 cycles, and the empty piece after the last newline
    EXPECT_TRUE(rows[0].startsWith("seconds,AzLB,AzMB,AzHB,ElLB,ElHB,"));
    // Row 20 is the twentieth cycle, 19 * 0.27 = 5.13 s after the first, so the times count from
    // the first cycle.
    EXPECT_TRUE(rows[20].startsWith("5.130,"));
    EXPECT_EQ(window.saveFailure(), nullptr);
}

TEST_F(LineCheckWindowTest, AFailedSaveSaysSoAndKeepsTheRecord) {
    Feed(20);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    window.show();
    // The folder does not exist, which makes the save fail for root as well.
    EXPECT_FALSE(window.SaveLogTo(dir.filePath("no/such/folder/log.csv")));
    ASSERT_NE(window.saveFailure(), nullptr);
    // The message is still up after SaveLogTo has returned, so showing it must not block the
    // caller.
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
        // The inner scope closes the file, so its text is on disk before the save is tried.
        QFile good(path);
        ASSERT_TRUE(good.open(QIODevice::WriteOnly));
        good.write("an earlier log\n");
    }
    // Without the folder's write permission no file in it can be created or replaced, though
    // kept.csv itself stays writable. A save that wrote over the file in place would therefore
    // succeed and fail this test.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool saved = window.SaveLogTo(path);
    // Given back before the first check, so that the temporary folder can be removed even if an
    // ASSERT ends the test early.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(saved);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "an earlier log\n");
    EXPECT_NE(window.saveFailure(), nullptr);
    EXPECT_EQ(check.Record().Size(), 20u);
}

} // namespace
