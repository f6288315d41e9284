// The "Simulated rig" window beside the main window, as the simulated-rig program puts them:
// the main window keeps its layout, focus and behaviour, and its context menu and F3 open the
// panel again.

#include "ContextMenu.h"
#include "EventLoopWait.h"
#include "ProgramWindows.h"
#include "QtPrinters.h"
#include "ShortenedScanTime.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

class RigPanelWindow : public ::testing::Test {
protected:
    void SetUp() override {
        program.rig.SetAzimuth(100);
        program.rig.SetElevation(45);
        program.Build(true, scanTime.Timing([](unsigned) { RealMilliSleep(1); }),
                      ExtraWindows::AtStart::ShownBeside);
        panel = program.panel;
        ASSERT_TRUE(program.Show());
    }
    void TearDown() override { program.Close(); }

    ShortenedScanTime scanTime;
    ProgramWindows program;
    std::unique_ptr<TForm1>& form = program.form;
    QWidget* panel = nullptr;
};

TEST_F(RigPanelWindow, ShownBesideWhileTheMainWindowKeepsFocusAndLayout) {
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), "Simulated rig");
    // The test screen is too narrow for it to go right of the main window: it stays on it.
    EXPECT_TRUE(panel->screen()->availableGeometry().contains(panel->frameGeometry()));
    EXPECT_TRUE(form->isActiveWindow());
    EXPECT_FALSE(panel->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
    EXPECT_EQ(form->pos(), QPoint(402, 193));
    EXPECT_EQ(form->size(), QSize(438, 228));
    EXPECT_EQ(form->Edit1->geometry(), QRect(104, 80, 41, 21));
    EXPECT_EQ(form->GroupBox3->geometry(), QRect(264, 128, 169, 41));
    // The entry brings no control of its own.
    for (QWidget* child : form->findChildren<QWidget*>()) {
        EXPECT_FALSE(child->objectName().isEmpty() && child->isVisible())
            << child->metaObject()->className();
    }
}

TEST_F(RigPanelWindow, ContextMenuOnTheWindowButNotOnItsFields) {
    const QString entry = QString::fromUtf8("Simulated rig\u2026");
    for (QWidget* control : std::initializer_list<QWidget*>{
             form.get(), form->Label5, form->GroupBox2, form->L7, form->CheckBoxAzGray}) {
        EXPECT_EQ(ContextMenuOf(control), QStringList{entry})
            << control->objectName().toStdString();
    }
    const QStringList fieldMenu = ContextMenuOf(form->Edit1);
    EXPECT_FALSE(fieldMenu.contains(entry));
    EXPECT_FALSE(fieldMenu.filter(QStringLiteral("&Paste")).isEmpty())
        << fieldMenu.join('|').toStdString();
}

TEST_F(RigPanelWindow, ClosedPanelComesBackWithF3OrTheMenu) {
    panel->close();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(form->isVisible());

    QTest::keyClick(form->Edit1, Qt::Key_F3);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(panel));

    panel->close();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTimer::singleShot(0, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    const QPoint at(20, 60); // on the divider line, between the angle row and the fields
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, form->mapToGlobal(at));
    QCoreApplication::sendEvent(form.get(), &click);
    EXPECT_TRUE(panel->isVisible());
}

// Going to the panel is not leaving a field: the field's setting is taken only when the focus
// moves to another control of the main window.
TEST_F(RigPanelWindow, GoingToThePanelDoesNotLeaveTheField) {
    form->Edit1->selectAll();
    QTest::keyClicks(form->Edit1, QStringLiteral("1024"));
    QTest::keyClick(form->Edit1, Qt::Key_F3);
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    EXPECT_EQ(EncValues.AzPuls, 360);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
    EXPECT_EQ(EncValues.AzPuls, 360);
    QTest::keyClick(form->Edit1, Qt::Key_Tab);
    EXPECT_EQ(EncValues.AzPuls, 1024);
}

// A fault chosen in the panel reaches the main window through the real port poll and worker:
// L0 stuck active turns azimuth 100 (Gray 86, L0 high) into Gray 87, which decodes to 101.
TEST_F(RigPanelWindow, AFaultChosenInThePanelShowsInTheMainWindow) {
    ASSERT_TRUE(RunEventLoopUntil([&] { return form->LabelBinAz->text() == "AzBin=100"; }));
    auto* chooser = panel->findChild<QComboBox*>("FaultL0");
    ASSERT_NE(chooser, nullptr);
    chooser->showPopup();
    QAbstractItemView* list = chooser->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QRect item = list->visualRect(list->model()->index(1, 0)); // "stuck active"
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    // The scan's waits are 1 ms here, so a group may now and then be read before the poll has
    // seen it: wait for a cycle that shows all three at once.
    const QString angle = "101.0" + QString(QChar(0x00B0));
    EXPECT_TRUE(RunEventLoopUntil([&] {
        return form->LabelBinAz->text() == "AzBin=101" && form->L0->text() == "0" &&
               form->Label3->text() == angle;
    })) << form->LabelBinAz->text().toStdString()
        << " L0=" << form->L0->text().toStdString() << " " << form->Label3->text().toStdString();
}

} // namespace
