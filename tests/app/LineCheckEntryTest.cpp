// The line check as the programs have it: it records every cycle the session hands out, from
// the start, and its window opens from the main window's context menu or with F2, beside the
// rig panel's entry in the simulated-rig program; the main window keeps its focus and layout.

#include "LineCheckEntry.h"

#include "ContextMenu.h"
#include "LineCheck.h"
#include "LineCheckWindow.h"
#include "LogReader.h"
#include "LogSaving.h"
#include "ProgramWindows.h"
#include "QtPrinters.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The windows of either program; `simulated` adds the rig panel first, as that program does.
class LineCheckEntry : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        program.Build(GetParam(), ScanTiming{RealMilliSleep, [](unsigned) {}});
        AddLineCheck(*program.windows, *program.session);
        ASSERT_TRUE(program.Show());
    }
    void TearDown() override { program.Close(); }

    static QWidget* LineCheckWindowShown() { return ProgramWindows::Shown("LineCheckWindow"); }

    const LineCheck& Check() const { return program.session->Check(); }

    ProgramWindows program;
    std::unique_ptr<TForm1>& form = program.form;
};

TEST_P(LineCheckEntry, F2OpensTheLineCheckWindow) {
    EXPECT_EQ(LineCheckWindowShown(), nullptr); // not at start
    QTest::keyClick(form->Edit1, Qt::Key_F2);
    QWidget* window = LineCheckWindowShown();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Line check");
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));
}

// Its Save log names the port as the recordings do, without the article of the port's messages.
TEST_P(LineCheckEntry, SaveLogNamesThePortAsTheRecordingsDo) {
    QTest::keyClick(form->Edit1, Qt::Key_F2);
    auto* window = qobject_cast<LineCheckWindow*>(LineCheckWindowShown());
    ASSERT_NE(window, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("line-check.csv"));
    ASSERT_TRUE(window->SaveLogTo(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->logSave()->Running(); }, 10000));
    const LogReading read = ReadLogRows({path.toStdString()});
    ASSERT_FALSE(read.result.error);
    ASSERT_EQ(read.result.files.size(), 1u);
    EXPECT_EQ(read.result.files[0].header.port, GetParam() ? "simulated rig" : "recording port");
}

TEST_P(LineCheckEntry, TheContextMenuOpensItAfterTheRigPanelsEntry) {
    const QString text = QString::fromUtf8("Line check\u2026");
    const QStringList entries = ContextMenuOf(form->LabelIc1, text);
    const QStringList expected = GetParam()
                                     ? QStringList{QString::fromUtf8("Simulated rig\u2026"), text}
                                     : QStringList{text};
    EXPECT_EQ(entries, expected);
    EXPECT_NE(LineCheckWindowShown(), nullptr);
}

TEST_P(LineCheckEntry, ClosedItStillRecordsEveryShownCycle) {
    ShownCycle v;
    v.Modes = CodeModes{true, false, true, false};
    for (int i = 0; i < 3; ++i) {
        program.session->HandOut(v);
    }
    EXPECT_EQ(Check().Record().Size(), 3u);
    EXPECT_EQ(LineCheckWindowShown(), nullptr);
}

TEST_P(LineCheckEntry, OpeningItLeavesTheMainWindowAsItWas) {
    const QRect before = form->geometry();
    form->Edit2->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClick(form->Edit2, Qt::Key_F2);
    ASSERT_NE(LineCheckWindowShown(), nullptr);
    EXPECT_EQ(form->geometry(), before);
    EXPECT_EQ(form->Edit2->text(), "360"); // F2 typed nothing
    EXPECT_EQ(form->focusWidget(), form->Edit2);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LineCheckEntry, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "SimulatedRig" : "RealPort";
                         });

} // namespace
