// How the user hears of a failing port: standard error and the "Port error" window, from the
// port component's hand-ons, over stretches of failure and the recoveries between them.

#include "PortFailureReporter.h"

#include "LptKomponente.h"
#include "LptReset.h"
#include "QtPrinters.h"
#include "RecordingPort.h"
#include "VirtualClock.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <cerrno>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// The members are built in the order they are declared, and each test gets a fixture of its own:
// the unit's shared state is reset first, then come the port and clock that the component refers
// to, then the reporter on top of the component. Moving a member up would hand its user an object
// that does not exist yet.
class PortFailureReporterTest : public ::testing::Test {
protected:
    struct FreshUnit {
        FreshUnit() { ResetLptUnit(); }
    } freshUnit;
    RecordingPort port;
    VirtualClock clock;
    // The component's waits move the same clock it reads its time from, so a wait costs no real
    // time and the counts below come out the same on each run.
    TLptComp comp{nullptr, port, [this](unsigned ms) { clock.AdvanceMs(ms); }, clock.Clock()};
    std::ostringstream err;
    PortFailureReporter reporter{comp, "/dev/parport0", "talvenix-test", err};

    // Passes of the idle poll, 1 ms each on the virtual clock.
    void Passes(int n) {
        for (int i = 0; i < n; ++i) {
            // Set afresh for each pass, because the call takes it by reference and may change it.
            bool done = true;
            comp.DoIdle(nullptr, done);
        }
    }
    // Reads a copy of the text, so nothing is used up: each call returns the lines from the start
    // of the test, and the recovery is therefore still found at index 2.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(err.str());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // Needs a window that exists and a label with that object name; the tests assert the window
    // before the first call.
    QString Shown(const char* label) const {
        return reporter.Window()->findChild<QLabel*>(QLatin1String(label))->text();
    }
};

TEST_F(PortFailureReporterTest, AWorkingPortIsNeverMentioned) {
    port.SetStatus(0x87);
    Passes(2000);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(reporter.Window(), nullptr);
}

TEST_F(PortFailureReporterTest, EachStretchIsToldOnceAndTheWindowFollowsIt) {
    // Reads go on failing until the error is replaced below, by ENODEV and then by 0.
    port.FailReads(EIO);
    Passes(1);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "talvenix-test: the parallel port (/dev/parport0) fails: reading the "
                          "status register: Input/output error (EIO). No position is shown while "
                          "it fails.");
    PortErrorWindow* window = reporter.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Port error");
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating)); // the focus stays put
    // With this attribute off, Qt does not count the window among those that keep the application
    // running once the main window is closed.
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_EQ(Shown("Headline"), "Reading the status register fails: Input/output error (EIO).");
    EXPECT_EQ(Shown("Device"), "Device: /dev/parport0");
    EXPECT_TRUE(Shown("Count").startsWith("1 failed operation since "))
        << Shown("Count").toStdString();
    EXPECT_TRUE(Shown("Causes").startsWith("Usual causes: the card or its cable was removed"));

    // The count follows; standard error hears only of a new reason, then of the recovery.
    Passes(600);
    // By now 601 reads have failed, yet the label says 501: it was last written 500 passes after
    // the first failure and does not follow each one.
    EXPECT_TRUE(Shown("Count").startsWith("501 failed operations since "))
        << Shown("Count").toStdString();
    EXPECT_EQ(Lines().size(), 1u);
    // Another error without a working read in between continues the same stretch, so the line says
    // "now fails with" and the count runs on: 1 + 600 + 1 gives the 602 named at the recovery.
    port.FailReads(ENODEV);
    Passes(1);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[1], "talvenix-test: the parallel port (/dev/parport0) now fails with No "
                          "such device (ENODEV), reading the status register.");
    EXPECT_EQ(Shown("Headline"), "Reading the status register fails: No such device (ENODEV).");
    port.FailReads(0);
    Passes(1200);
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_TRUE(Lines()[2].starts_with("talvenix-test: the parallel port (/dev/parport0) works "
                                       "again, after 602 failed operations from "))
        << Lines()[2];
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Shown("Headline").startsWith("The port works again."))
        << Shown("Headline").toStdString();
    EXPECT_EQ(Shown("Effect"), "The main window shows new values again.");

    // Closed by the user, it stays closed until the next stretch, which it starts afresh.
    window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
    EXPECT_FALSE(window->isVisible());
    Passes(500);
    EXPECT_FALSE(window->isVisible());
    // A single failed write is enough to begin a stretch, although the port works again before the
    // next pass. The count restarts at 1 instead of going on to 603.
    port.FailWrites(EIO);
    comp.SetWriteReg2(3);
    port.FailWrites(0);
    Passes(1);
    ASSERT_EQ(Lines().size(), 4u);
    EXPECT_EQ(Lines()[3], "talvenix-test: the parallel port (/dev/parport0) fails: writing the "
                          "control register: Input/output error (EIO). No position is shown while "
                          "it fails.");
    // The closed window is shown again, not replaced, so the pointer taken during the first
    // stretch is still good.
    EXPECT_EQ(reporter.Window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Shown("Count").startsWith("1 failed operation since "))
        << Shown("Count").toStdString();
}

} // namespace
