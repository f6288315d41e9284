// The remote view as the programs have it: its window opens from the main window's context menu
// or with F4, in both programs, and while its server runs a page gets the lines, every cycle the
// session hands out, the line check's words and the wiggle test's state, and may start and stop
// the wiggle test. The main window keeps its focus and layout.

#include "RemoteViewEntry.h"

#include "ContextMenu.h"
#include "FeedMessages.h"
#include "FreeTcpPort.h"
#include "LineCheck.h"
#include "LineCheckEntry.h"
#include "LptReset.h"
#include "ProgramWindows.h"
#include "QtPrinters.h"
#include "RemoteClients.h"
#include "RemoteHost.h"
#include "RemoteViewWindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString KindOf(const QString& message) {
    return QJsonDocument::fromJson(message.toUtf8()).object().value("type").toString();
}

// The windows of either program; `simulated` adds the rig panel first, as that program does.
class RemoteViewEntry : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        program.Build(GetParam(), ScanTiming{RealMilliSleep, [](unsigned) {}});
        SetModes(ModeFlags, true, false, true, false);
        AddLineCheck(*program.windows, *program.session);
        AddRemoteView(*program.windows, *program.session);
        ASSERT_TRUE(program.Show());
    }
    void TearDown() override { program.Close(); }

    static RemoteViewWindow* RemoteWindowShown() {
        return static_cast<RemoteViewWindow*>(ProgramWindows::Shown("RemoteViewWindow"));
    }

    // Opens the window with F4 and starts the server on the loopback; returns the page's link.
    QUrl StartOnThisPc() {
        QTest::keyClick(form->Edit1, Qt::Key_F4);
        RemoteViewWindow* window = RemoteWindowShown();
        if (!window) {
            return {};
        }
        window->controls().thisPcOnly()->click();
        window->controls().portBox()->setValue(FreeTcpPort());
        window->controls().startButton()->click();
        RunEventLoopUntil([&] { return !window->linkLabel()->text().isEmpty(); }, 5000);
        return QUrl(window->linkLabel()->text());
    }

    static QUrl SocketOf(const QUrl& page) {
        QUrl url = page;
        url.setScheme("ws");
        url.setPath(page.path() + "socket");
        return url;
    }

    const LineCheck& Check() const { return program.session->Check(); }
    const RemoteHost& Host() const { return program.session->Remote(); }

    ProgramWindows program;
    std::unique_ptr<TForm1>& form = program.form;
};

TEST_P(RemoteViewEntry, F4OpensTheRemoteViewWindowWithItsServerOff) {
    EXPECT_EQ(RemoteWindowShown(), nullptr); // not at start
    QTest::keyClick(form->Edit1, Qt::Key_F4);
    QWidget* window = RemoteWindowShown();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Remote view");
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_FALSE(Host().Active());
}

TEST_P(RemoteViewEntry, TheContextMenuOpensItAfterTheLineChecksEntry) {
    const QString text = QString::fromUtf8("Remote view\u2026");
    const QStringList entries = ContextMenuOf(form->LabelIc1, text);
    QStringList expected{QString::fromUtf8("Line check\u2026"), text};
    if (GetParam()) {
        expected.prepend(QString::fromUtf8("Simulated rig\u2026"));
    }
    EXPECT_EQ(entries, expected);
    EXPECT_NE(RemoteWindowShown(), nullptr);
}

TEST_P(RemoteViewEntry, OpeningItLeavesTheMainWindowAsItWas) {
    const QRect before = form->geometry();
    form->Edit3->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClick(form->Edit3, Qt::Key_F4);
    ASSERT_NE(RemoteWindowShown(), nullptr);
    EXPECT_EQ(form->geometry(), before);
    EXPECT_EQ(form->Edit3->text(), "0"); // F4 typed nothing
    EXPECT_EQ(form->focusWidget(), form->Edit3);
}

TEST_P(RemoteViewEntry, APageGetsTheLinesEachShownCycleTheLineChecksWordsAndTheWiggleTest) {
    const QUrl page = StartOnThisPc();
    ASSERT_TRUE(page.isValid() && !page.isEmpty());
    TestViewer viewer(SocketOf(page));
    ASSERT_TRUE(viewer.WaitConnected());
    EXPECT_TRUE(viewer.WaitFor(HelloMessage().text));

    ShownCycle v;
    v.Modes = CodeModes{true, false, true, false};
    v.Settings = {360, 0, 360, 0};
    v.AzBin = 123;
    v.AzGray = 123 ^ (123 >> 1);
    v.ElBin = 45;
    v.ElGray = 45 ^ (45 >> 1);
    v.AzDegStr = "123.0";
    v.ElDegStr = " 45.0";
    program.session->HandOut(v);
    EXPECT_TRUE(viewer.WaitFor(CycleMessage(v).text));

    // The line check's words come on their own, with no viewer asking.
    ASSERT_TRUE(RunEventLoopUntil(
        [&] {
            return std::any_of(viewer.messages.begin(), viewer.messages.end(),
                               [](const QString& m) { return KindOf(m) == "check"; });
        },
        5000));
    const QJsonObject words = [&] {
        for (const QString& m : viewer.messages) {
            if (KindOf(m) == "check") {
                return QJsonDocument::fromJson(m.toUtf8()).object();
            }
        }
        return QJsonObject();
    }();
    EXPECT_FALSE(words.value("verdict").toString().isEmpty());
    EXPECT_EQ(words.value("lines").toArray().size(), 25);

    // Only the cycles this test shows may reach the wiggle test, or a cycle of the form's own
    // scan (the port's levels, not these) would count as events: the scan stops here, for good,
    // and what it had handed over already is shown first.
    form->FormClose();
    QCoreApplication::processEvents();

    // The wiggle test comes with the cycles, off until a viewer starts it.
    const auto lastWiggle = [&] {
        for (auto m = viewer.messages.crbegin(); m != viewer.messages.crend(); ++m) {
            if (KindOf(*m) == "wiggle") {
                return QJsonDocument::fromJson(m->toUtf8()).object();
            }
        }
        return QJsonObject();
    };
    EXPECT_EQ(lastWiggle().value("state").toString(), "off");

    viewer.Socket().sendTextMessage(R"({"action":"start"})");
    ASSERT_TRUE(RunEventLoopUntil([&] { return Check().Wiggle().Active(); }, 5000));
    ASSERT_TRUE(RunEventLoopUntil(
        [&] { return lastWiggle().value("state").toString() == "running"; }, 5000));
    for (const std::int32_t gray : {v.AzGray, v.AzGray ^ (1 << 14)}) { // L14 flickers
        v.AzGray = gray;
        v.Groups.AzLB() = static_cast<std::uint16_t>(gray & 0x1F);
        v.Groups.AzMB() = static_cast<std::uint16_t>(gray & 0x3E0);
        v.Groups.AzHB() = static_cast<std::uint16_t>(gray & 0x7C00);
        program.session->HandOut(v);
    }
    ASSERT_TRUE(RunEventLoopUntil([&] { return lastWiggle().value("events").toInt() == 1; }, 5000));
    const QJsonArray lines = lastWiggle().value("lines").toArray();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].toObject().value("name").toString(), "L14");

    viewer.Socket().sendTextMessage(R"({"action":"stop"})");
    ASSERT_TRUE(RunEventLoopUntil([&] { return !Check().Wiggle().Active(); }, 5000));
    ASSERT_TRUE(
        RunEventLoopUntil([&] { return lastWiggle().value("state").toString() == "off"; }, 5000));
    EXPECT_EQ(lastWiggle().value("events").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, RemoteViewEntry, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "SimulatedRig" : "RealPort";
                         });

} // namespace
