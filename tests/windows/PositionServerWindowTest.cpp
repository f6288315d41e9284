// The "Position server" window: off and on this PC only until chosen otherwise, each network
// address shown with its interface, where tracking programs reach it once on, the clients and the
// last command as they come, a port in use said as such, and Stop disconnecting every client.

#include "PositionServerWindow.h"

#include "EventLoopWait.h"
#include "FreeTcpPort.h"
#include "PositionHost.h"
#include "PositionServerWording.h"
#include "QtPrinters.h"
#include "TabOrder.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

// Drives the window through its own controls against a real PositionHost on the loopback, and
// reads the outcome back from its labels and from a plain QTcpSocket client. Starting a server and
// connecting to it finish in the event loop, so the tests wait for a label or a socket state, with
// a limit of 5000 ms, before they check the rest. The fixture builds a fresh host and window for
// each test and hands the window a fixed address list. The last test needs no window: it checks
// how raw command bytes become shown text.
class PositionServerWindowTest : public ::testing::Test {
protected:
    // 127.0.0.2 is the loopback too, so the test can listen there and tell it from 127.0.0.1.
    QList<NetworkAddress> addresses = {
        {QHostAddress(QStringLiteral("127.0.0.2")), QStringLiteral("test0")},
        {QHostAddress(QStringLiteral("127.0.0.3")), QStringLiteral("test1")}};
    // Declared before the window, which is given a reference to it: members are destroyed in
    // reverse order, so the host outlives the window.
    PositionHost host;
    PositionServerWindow window{host, [this] { return addresses; }};

    // Matches only the start of the status, as the rest names the host and port. It gives false on
    // a timeout, so callers assert on it.
    bool WaitOn() {
        return RunEventLoopUntil(
            [&] { return window.statusLabel()->text().startsWith(QStringLiteral("On:")); }, 5000);
    }
};

TEST_F(PositionServerWindowTest, TabRunsFromWhereToListenToStop) {
    window.show();
    EXPECT_EQ(TabOrder(window),
              QStringList({"thisPcOnly", "localNetwork", "address", "port", "start", "stop"}));
}

TEST_F(PositionServerWindowTest, StartsOnTheChosenAddressAndShowsItsClientsAndTheirCommands) {
    window.show();
    EXPECT_EQ(window.windowTitle(), "Position server");
    EXPECT_EQ(window.controls().portBox()->value(), 4533);
    EXPECT_TRUE(window.controls().thisPcOnly()->isChecked()) << "the network only when chosen";
    EXPECT_FALSE(window.controls().addressBox()->isEnabled());
    EXPECT_EQ(window.statusLabel()->text(), "Off.");
    EXPECT_EQ(window.whoMayReadLabel()->text(), WhoMayReadText(false));
    window.controls().localNetwork()->click();
    ASSERT_EQ(window.controls().addressBox()->count(), 2);
    EXPECT_EQ(window.controls().addressBox()->itemText(0), "127.0.0.2 (test0)");
    EXPECT_EQ(window.controls().addressBox()->itemText(1), "127.0.0.3 (test1)");
    EXPECT_EQ(window.whoMayReadLabel()->text(), WhoMayReadText(true));

    // A free port instead of the default 4533, which another program on the machine may hold.
    const quint16 port = FreeTcpPort();
    window.controls().portBox()->setValue(port);
    window.controls().startButton()->click();
    ASSERT_TRUE(WaitOn()) << window.statusLabel()->text().toStdString();
    EXPECT_TRUE(
        window.statusLabel()->text().contains(QStringLiteral("host 127.0.0.2, port %1").arg(port)))
        << window.statusLabel()->text().toStdString();
    EXPECT_FALSE(window.controls().startButton()->isEnabled());
    EXPECT_FALSE(window.controls().portBox()->isEnabled());
    EXPECT_EQ(window.clientsLabel()->text(), "Clients connected now: 0");

    QTcpSocket client;
    // This only begins the connection; it completes while the event loop runs in the wait below.
    client.connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), port);
    ASSERT_TRUE(RunEventLoopUntil(
        [&] { return window.clientsLabel()->text() == "Clients connected now: 1"; }, 5000));
    // The control byte must show as the four characters \x01, while the line's ending newline must
    // not show at all.
    client.write("P 10 10\x01\n");
    EXPECT_TRUE(RunEventLoopUntil(
        [&] { return window.lastCommandLabel()->text() == "Last command received: P 10 10\\x01"; },
        5000))
        << window.lastCommandLabel()->text().toStdString();
    QByteArray answer;
    EXPECT_TRUE(RunEventLoopUntil(
        [&] {
            // TCP may deliver the answer in pieces, so each pass adds what has arrived and
            // compares the whole.
            answer += client.readAll();
            return answer == "RPRT -11\n";
        },
        5000))
        << answer.toStdString();

    window.controls().stopButton()->click();
    // Checked without a wait: the status must change before the click returns. The client learns
    // of the disconnection only through the event loop, hence the waits below.
    EXPECT_EQ(window.statusLabel()->text(), "Off.");
    EXPECT_TRUE(window.controls().startButton()->isEnabled());
    EXPECT_TRUE(RunEventLoopUntil(
        [&] { return client.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(RunEventLoopUntil(
        [&] { return window.clientsLabel()->text() == "Clients connected now: 0"; }, 5000));
}

TEST_F(PositionServerWindowTest, APortInUseIsSaidAndTheInputsComeBack) {
    QTcpServer station; // the station's own rotator daemon, say
    ASSERT_TRUE(station.listen(QHostAddress(QHostAddress::LocalHost), 0));
    window.show();
    window.controls().portBox()->setValue(station.serverPort());
    window.controls().startButton()->click();
    ASSERT_TRUE(RunEventLoopUntil(
        [&] { return window.statusLabel()->text().contains(QStringLiteral("in use")); }, 5000));
    EXPECT_EQ(window.statusLabel()->text(),
              QStringLiteral("Port %1 is in use by another program, perhaps the station's own "
                             "rotator daemon: choose another port.")
                  .arg(station.serverPort()));
    EXPECT_TRUE(window.controls().startButton()->isEnabled());
    EXPECT_TRUE(window.controls().portBox()->isEnabled());
    EXPECT_FALSE(host.Active());
}

TEST_F(PositionServerWindowTest, ClosingTheWindowStopsTheServer) {
    window.show();
    window.controls().portBox()->setValue(FreeTcpPort());
    window.controls().startButton()->click();
    ASSERT_TRUE(WaitOn());
    window.close();
    // No event loop runs between closing and this check, so the close itself must stop the host.
    EXPECT_FALSE(host.Active());
    EXPECT_EQ(window.statusLabel()->text(), "Off.");
}

TEST(PositionServerWording, ACommandIsShownAsPrintableTextCutToItsLength) {
    EXPECT_EQ(ShownCommand("p"), "p");
    EXPECT_EQ(ShownCommand("\\get_pos\r"), "\\get_pos");
    // The length is given because the first byte is zero: without it, QByteArray would take the
    // text to end there and be empty.
    EXPECT_EQ(ShownCommand(QByteArray("\x00\xff", 2)), "\\x00\\xff");
    const QString cut = ShownCommand(QByteArray(100, 'x'));
    // The ellipsis comes after the MaxShownCommand characters kept and is not counted among them,
    // so the shown text is one character longer than the limit.
    EXPECT_EQ(cut, QString(MaxShownCommand, 'x') + QString::fromUtf8("\u2026"));
}

} // namespace
