// The program's entry run the way main runs it. The entry makes the application object itself,
// so this executable has a main of its own that makes none; a function registered to run once
// an application object exists waits for the main window to be active, notes what is shown,
// opens the line check with F2 and the remote view with F4, starts the remote view's server, and
// closes the main window, which must end the program and the server.

#include "EventLoopWait.h"
#include "Form1.h"
#include "LptReset.h"
#include "Program.h"
#include "QtPrinters.h"
#include "RecordingPort.h"
#include "RemoteViewWindow.h"
#include "ScratchSettings.h"
#include "SimulatedRigProgram.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

struct Seen {
    bool checked = false;
    QString applicationName;
    QStringList windows; // the visible top-level windows' titles, sorted
    QString activeWindow;
    QString focus;
    QStringList mainWindowEntries;
    QRect mainFrame;
    QRect panelFrame;
    bool lineCheckOpened = false; // by F2, before the main window was closed
    quint16 remotePort = 0;       // where the remote view's server listened when it closed
    int remoteViewThreads = 0;    // the server's threads while it ran
};

Seen seen;

QWidget* TopLevel(const QString& objectName) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == objectName) {
            return w;
        }
    }
    return nullptr;
}

// Whether something accepts a connection on the loopback at the port; for use once the
// program's application object has gone.
bool Accepts(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool accepted = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    ::close(fd);
    return accepted;
}

// How many threads of this process carry the remote view server's thread's name.
int RemoteViewThreads() {
    int found = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        found += name == "remote view";
    }
    return found;
}

// Whether the remote view's thread has left the process within 2 s. Its QThread's wait returns
// once the thread's function has returned; the system thread leaves /proc/self/task a moment
// later, longer on a loaded machine.
bool RemoteViewThreadGone() {
    for (int i = 0; i < 200; ++i) {
        if (RemoteViewThreads() == 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void Note(QWidget& main) {
    seen.checked = true;
    seen.applicationName = QCoreApplication::applicationName();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            seen.windows << w->windowTitle();
        }
    }
    seen.windows.sort();
    seen.activeWindow =
        QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : QString();
    seen.focus =
        QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    for (QAction* action : main.actions()) {
        seen.mainWindowEntries << action->text() + " " + action->shortcut().toString();
    }
    seen.mainFrame = main.frameGeometry();
    if (QWidget* panel = TopLevel(QStringLiteral("RigPanel"))) {
        seen.panelFrame = panel->frameGeometry();
    }
}

// Runs in the application object's constructor, before the entry shows any window.
void AtApplicationStart() {
    auto* poll = new QTimer(qApp);
    auto* elapsed = new QElapsedTimer;
    elapsed->start();
    QObject::connect(poll, &QTimer::timeout, [poll, elapsed] {
        QWidget* main = TopLevel(QStringLiteral("Form1"));
        if (elapsed->elapsed() > 10000) {
            QCoreApplication::exit(99); // the main window never became active
        } else if (main && main->isActiveWindow()) {
            poll->stop();
            delete elapsed;
            Note(*main);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            const QWidget* lineCheck = TopLevel(QStringLiteral("LineCheckWindow"));
            seen.lineCheckOpened = lineCheck && lineCheck->isVisible();
            QTest::keyClick(main, Qt::Key_F4);
            if (auto* remote =
                    qobject_cast<RemoteViewWindow*>(TopLevel(QStringLiteral("RemoteViewWindow")))) {
                QTcpServer probe; // a port nothing listens on now
                probe.listen(QHostAddress::LocalHost, 0);
                const quint16 port = probe.serverPort();
                probe.close();
                remote->controls().thisPcOnly()->click();
                remote->controls().portBox()->setValue(port);
                remote->controls().startButton()->click();
                if (RunEventLoopUntil([&] { return !remote->linkLabel()->text().isEmpty(); },
                                      5000)) {
                    seen.remotePort = port;
                    seen.remoteViewThreads = RemoteViewThreads();
                }
            }
            // With the line check, the remote view and its server, and the panel if any, still
            // open.
            main->close();
            // Should the close not end the program, this fails the test instead of hanging it.
            QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(98); });
        }
    });
    poll->start(10);
}
Q_COREAPP_STARTUP_FUNCTION(AtApplicationStart)

const QString MainCaption = QString::fromLatin1(TForm1::Caption);

TEST(ProgramEntry, RealPortProgramShowsOnlyItsMainWindowAndEndsWhenItClosesWithTheOthersOpen) {
    seen = {};
    ResetLptUnit();
    RecordingPort port;
    port.SetStatus(0x7F);
    EXPECT_EQ(RunProgram("talvenix-test", port), 0);
    ASSERT_TRUE(seen.checked);
    EXPECT_EQ(seen.applicationName, "Talvenix-P Test");
    EXPECT_EQ(seen.windows, QStringList{MainCaption});
    EXPECT_EQ(seen.activeWindow, MainCaption);
    EXPECT_EQ(seen.focus, "Edit1");
    EXPECT_EQ(seen.mainWindowEntries, (QStringList{QString::fromUtf8("Line check\u2026 F2"),
                                                   QString::fromUtf8("Remote view\u2026 F4"),
                                                   QString::fromUtf8("Position server\u2026 ")}));
    EXPECT_TRUE(seen.lineCheckOpened);
    ASSERT_NE(seen.remotePort, 0);
    EXPECT_FALSE(Accepts(seen.remotePort)); // the server has stopped
    EXPECT_EQ(seen.remoteViewThreads, 1);
    EXPECT_TRUE(RemoteViewThreadGone()); // and its thread has ended
    const auto writes = port.Writes();
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[writes.size() - 2], (RecordingPort::Write{0x378, 0x0000}));
    EXPECT_EQ(writes[writes.size() - 1], (RecordingPort::Write{0x37A, 0x0000}));
}

TEST(ProgramEntry, SimulatedRigProgramShowsThePanelBesideAndEndsWhenTheMainWindowCloses) {
    // The line check and the remote view are opened before the close, as in the real-port
    // program.
    seen = {};
    ResetLptUnit();
    EXPECT_EQ(RunSimulatedRigProgram("talvenix-test-sim"), 0);
    ASSERT_TRUE(seen.checked);
    EXPECT_EQ(seen.applicationName, "Talvenix-P Test");
    EXPECT_EQ(seen.windows, (QStringList{MainCaption, QStringLiteral("Simulated rig")}));
    EXPECT_EQ(seen.activeWindow, MainCaption);
    EXPECT_EQ(seen.focus, "Edit1");
    EXPECT_EQ(seen.mainWindowEntries, (QStringList{QString::fromUtf8("Simulated rig\u2026 F3"),
                                                   QString::fromUtf8("Line check\u2026 F2"),
                                                   QString::fromUtf8("Remote view\u2026 F4"),
                                                   QString::fromUtf8("Position server\u2026 ")}));
    EXPECT_TRUE(seen.lineCheckOpened);
    ASSERT_NE(seen.remotePort, 0);
    EXPECT_FALSE(Accepts(seen.remotePort)); // the server has stopped
    EXPECT_EQ(seen.remoteViewThreads, 1);
    EXPECT_TRUE(RemoteViewThreadGone()); // and its thread has ended
    EXPECT_GT(seen.panelFrame.left(), seen.mainFrame.right());
    EXPECT_EQ(seen.panelFrame.top(), seen.mainFrame.top());
}

} // namespace

// No application object here: the entry under test makes its own. The offscreen screen is
// given the size of a rig PC's, so that the panel fits beside the main window.
int main(int argc, char** argv) {
    const ScratchSettings settings;
    std::filesystem::path screens;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        screens = std::filesystem::temp_directory_path() /
                  ("talvenix-program-tests-" + std::to_string(getpid()) + ".json");
        std::ofstream(screens) << R"({"screens": [{"name": "rig", "x": 0, "y": 0, )"
                               << R"("width": 1920, "height": 1080, "logicalDpi": 96}]})";
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray(screens.c_str()));
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!screens.empty()) {
        std::filesystem::remove(screens);
    }
    return result;
}
