// The position server as the programs have it: its window opens from the main window's context
// menu in both programs, with its server off, and leaves the main window as it was; once started,
// a client reads the angles of the cycle the session hands out, which the main window shows.

#include "PositionServerEntry.h"

#include "ContextMenu.h"
#include "EventLoopWait.h"
#include "ExtraWindows.h"
#include "Form1.h"
#include "FreeTcpPort.h"
#include "KnownCycles.h"
#include "LineCheckEntry.h"
#include "LptReset.h"
#include "PositionHost.h"
#include "PositionServerWindow.h"
#include "QtPrinters.h"
#include "RecordingPort.h"
#include "RigPanel.h"
#include "ScanSession.h"
#include "SimulatedRigProgram.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The windows of either program; `simulated` adds the rig panel first, as that program does.
class PositionServerEntry : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ResetLptUnit();
        ResetRecord(EncValues);
        SetModes(ModeFlags, true, false, true, false);
        // The two devices are different classes, so the conditional needs both sides cast to their
        // common base. Both exist in each run, but only the chosen one is given to the form.
        IoPort& io = GetParam() ? static_cast<IoPort&>(rig) : static_cast<IoPort&>(port);
        session = std::make_unique<ScanSession>(
            ScanSession::Setup{.port = io.DeviceName(), .recording = std::nullopt});
        form = std::make_unique<TForm1>(*session, io, ScanTiming{RealMilliSleep, [](unsigned) {}});
        windows = std::make_unique<ExtraWindows>(*form);
        // The order of these additions is the order of the context menu's entries, which the first
        // test compares as a whole list.
        if (GetParam()) {
            windows->Add(std::make_unique<RigPanel>(rig), QString::fromUtf8(RigPanelMenuText),
                         QKeySequence(Qt::Key_F3), ExtraWindows::AtStart::Hidden);
        }
        AddLineCheck(*windows, *session);
        AddPositionServer(*windows, *session);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Users go before what they use: the extra windows refer to the form and the session, and the
    // form to the session. This also runs when the wait for activation in SetUp fails, by which
    // time all three exist.
    void TearDown() override {
        form->close();
        windows.reset();
        form.reset();
        session.reset();
    }

    // Finds the window by its object name, which the cast relies on, and passes over a hidden one;
    // null therefore means that it is not open, not that it was never made.
    PositionServerWindow* WindowShown() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "PositionServerWindow" && w->isVisible()) {
                return static_cast<PositionServerWindow*>(w);
            }
        }
        return nullptr;
    }

    // Declared ahead of the session and the form, so that the device in use is destroyed after
    // them.
    RecordingPort port;
    SimulatedRig rig;
    const PositionHost& Host() const { return session->Position(); }

    std::unique_ptr<ScanSession> session; // outlives the windows, as in the program
    std::unique_ptr<TForm1> form;
    std::unique_ptr<ExtraWindows> windows;
};

TEST_P(PositionServerEntry, TheContextMenuOpensItWithItsServerOffAndLeavesTheMainWindowAsItWas) {
    const QRect before = form->geometry();
    // An edit has the focus while the menu opens, so that the last check can tell whether opening
    // the window disturbed its text.
    form->Edit3->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    const QString text = QString::fromUtf8(PositionServerMenuText);
    EXPECT_EQ(text, QString::fromUtf8("Position server\u2026"));
    // One call does two things: it returns the texts of the menu's entries and chooses the entry
    // named, which opens the window looked for next.
    const QStringList entries = ContextMenuOf(form->LabelIc1, text);
    QStringList expected{QString::fromUtf8("Line check\u2026"), text};
    if (GetParam()) {
        expected.prepend(QString::fromUtf8("Simulated rig\u2026"));
    }
    EXPECT_EQ(entries, expected);
    PositionServerWindow* window = WindowShown();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Position server");
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_FALSE(Host().Active());
    EXPECT_EQ(window->statusLabel()->text(), "Off.");
    EXPECT_EQ(form->geometry(), before);
    EXPECT_EQ(form->Edit3->text(), "0");
}

TEST_P(PositionServerEntry, AClientReadsTheAnglesOfTheCycleTheMainWindowShows) {
    ContextMenuOf(form->LabelIc1, QString::fromUtf8(PositionServerMenuText));
    PositionServerWindow* window = WindowShown();
    ASSERT_NE(window, nullptr);
    const quint16 serverPort = FreeTcpPort();
    window->controls().portBox()->setValue(serverPort);
    window->controls().startButton()->click();
    // The click only asks for the start; the client must not connect before the status says that
    // the server is on.
    ASSERT_TRUE(RunEventLoopUntil(
        [&] { return window->statusLabel()->text().startsWith(QStringLiteral("On:")); }, 5000));

    QTcpSocket client;
    client.connectToHost(QHostAddress(QHostAddress::LocalHost), serverPort);
    ASSERT_TRUE(
        RunEventLoopUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }, 5000));
    // The scan's own cycles come too: the known one is shown again before each question, and the
    // question asked a bounded number of times.
    ShownCycle shown = CycleAt(1234, 456);
    shown.AzDegStr = "123.4";
    // The padding blank belongs to the text of the shown cycle; the client is expected to get
    // "45.6" without it.
    shown.ElDegStr = " 45.6";
    QByteArray answer;
    // One of the scan's own cycles can come between the hand-out and the question and be answered
    // instead. Such an answer differs from the expected text, and the next turn tries again, up to
    // 50 times.
    for (int i = 0; i < 50 && answer != "123.4\n45.6\n"; ++i) {
        shown.CycleTime = std::chrono::steady_clock::now();
        session->HandOut(shown);
        QTest::qWait(20); // the cycle's way to the server's thread
        // What an earlier attempt received must not count towards this one's two lines.
        answer.clear();
        client.write("p\n");
        RunEventLoopUntil(
            [&] {
                // TCP may deliver the answer in pieces, so they are gathered until it is complete:
                // two line ends for the two angles, or a text beginning with "RPRT", which is not
                // followed by a second line to wait for.
                answer += client.readAll();
                return answer.count('\n') >= 2 || answer.startsWith("RPRT");
            },
            5000);
    }
    EXPECT_EQ(answer, "123.4\n45.6\n");
    // The same hand-out must have reached the main window. Only the number is looked for, as the
    // label can hold more than that.
    EXPECT_TRUE(form->Label3->text().contains(QStringLiteral("123.4")))
        << form->Label3->text().toStdString();
    // The label is filled in by way of the event loop, so it may lag behind the answer the client
    // already has.
    EXPECT_TRUE(RunEventLoopUntil(
        [&] { return window->lastCommandLabel()->text() == "Last command received: p"; }, 5000));

    // Stopping must also drop a client that is still connected, which the client notices only
    // while the event loop runs.
    window->controls().stopButton()->click();
    EXPECT_TRUE(RunEventLoopUntil(
        [&] { return client.state() == QAbstractSocket::UnconnectedState; }, 5000));
}

// Runs each test once per program, false for the real port and true for the simulated rig.
INSTANTIATE_TEST_SUITE_P(BothPrograms, PositionServerEntry, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             // Puts the program's name in the test's name, in place of the index 0
                             // or 1; the names must differ from each other.
                             return param.param ? "SimulatedRig" : "RealPort";
                         });

} // namespace
