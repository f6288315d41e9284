// The "Remote view" window, offscreen, with its server on the loopback: where it listens, the
// link and its QR code, the viewers, a port in use, and that closing it stops the server.

#include "RemoteViewWindow.h"

#include "FreeTcpPort.h"
#include "QrCode.h"
#include "RemoteClients.h"
#include "TabOrder.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// Runs the window with a RemoteHost on the loopback, then takes the link it shows apart and uses
// its host, port and token for real HTTP and WebSocket connections, so that a link is proved by
// use and not only by its looks. A start finishes in the event loop, so the tests wait for the
// link or for a button before they read the other labels. The address list belongs to the fixture,
// and a test may change it while the window exists. The last test stands apart and samples the
// pixels of a QR image.
PageContent TestPage() {
    PageContent page;
    page.files[""] = {"text/html; charset=utf-8", "<html>the page</html>"};
    page.refusalPage = "<html>full</html>";
    return page;
}

// The link's parts: port and token.
struct LinkParts {
    QString host;
    quint16 port = 0;
    QByteArray token;
};

// The path is cut at its slashes: in "/abc/" section 0 is the empty text before the first slash
// and section 1 is the token "abc". A link without a port makes QUrl::port() give -1, which the
// cast turns into 65535, so wait for the link before calling this.
LinkParts PartsOf(const QString& link) {
    const QUrl url(link);
    return {url.host(), static_cast<quint16>(url.port()), url.path().section('/', 1, 1).toLatin1()};
}

class RemoteViewWindowTest : public ::testing::Test {
protected:
    // Two addresses offered for the local network; 127.0.0.2 is the loopback too, so the test
    // can listen there and tell it from 127.0.0.1.
    QList<NetworkAddress> addresses = {
        {QHostAddress(QStringLiteral("127.0.0.2")), QStringLiteral("test0")},
        {QHostAddress(QStringLiteral("127.0.0.3")), QStringLiteral("test1")}};
    RemoteHost host{TestPage()};
    // The callback reads the list when it is called, not when the window is built, so a test can
    // assign new addresses later. The list and the host are declared first because the window uses
    // both and must be destroyed before them.
    RemoteViewWindow window{host, [this] { return addresses; }};

    // A link text that is not empty marks a finished start. A link left from an earlier run would
    // end the wait at once, so before a second start the label must be seen empty.
    bool WaitLink() {
        return RunEventLoopUntil([&] { return !window.linkLabel()->text().isEmpty(); }, 5000);
    }
};

TEST_F(RemoteViewWindowTest, TabRunsFromWhereToListenToStop) {
    window.show();
    EXPECT_EQ(TabOrder(window),
              QStringList({"thisPcOnly", "localNetwork", "address", "port", "start", "stop"}));
}

TEST_F(RemoteViewWindowTest, StartsOnTheChosenNetworkAddressAndShowsALinkThatWorks) {
    window.show();
    EXPECT_EQ(window.windowTitle(), "Remote view");
    EXPECT_EQ(window.controls().portBox()->value(), 8270);
    EXPECT_TRUE(window.controls().thisPcOnly()->isChecked()) << "the network only when chosen";
    EXPECT_FALSE(window.controls().addressBox()->isEnabled());
    EXPECT_EQ(window.findChild<QLabel*>("whoMayWatch")->text(),
              "The link works only on this PC: whoever has it here can watch and start or stop "
              "the wiggle test; nobody can change anything else.");
    window.controls().localNetwork()->click();
    EXPECT_TRUE(window.controls().addressBox()->isEnabled());
    ASSERT_EQ(window.controls().addressBox()->count(), 2);
    EXPECT_EQ(window.controls().addressBox()->itemText(0), "127.0.0.2 (test0)");
    EXPECT_EQ(window.findChild<QLabel*>("whoMayWatch")->text(),
              "Anyone on this network who has this link can watch and start or stop the wiggle "
              "test; nobody can change anything else.");
    EXPECT_EQ(window.viewersLabel()->text(), "Viewers connected now: 0");

    const quint16 port = FreeTcpPort();
    window.controls().portBox()->setValue(port);
    window.controls().startButton()->click();
    ASSERT_TRUE(WaitLink());
    const LinkParts link = PartsOf(window.linkLabel()->text());
    EXPECT_EQ(link.host, "127.0.0.2");
    EXPECT_EQ(link.port, port);
    // The link is rebuilt from its parsed parts and compared whole, so anything extra in it, such
    // as a query or a longer path, fails here.
    EXPECT_EQ(window.linkLabel()->text(),
              QStringLiteral("http://127.0.0.2:%1/%2/").arg(port).arg(QString(link.token)));
    EXPECT_FALSE(window.qrLabel()->pixmap().isNull());
    EXPECT_FALSE(window.controls().startButton()->isEnabled());
    EXPECT_TRUE(window.controls().stopButton()->isEnabled());
    EXPECT_FALSE(window.controls().portBox()->isEnabled()) << "no changes while it runs";

    // Listening on 127.0.0.2 only.
    QTcpSocket elsewhere;
    elsewhere.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(elsewhere.waitForConnected(1000));

    // The viewer's socket lies under the same token as the page, so the token read from the label
    // is put to use here.
    TestViewer viewer(
        QUrl(QStringLiteral("ws://127.0.0.2:%1/%2/socket").arg(port).arg(QString(link.token))));
    ASSERT_TRUE(viewer.WaitConnected());
    EXPECT_TRUE(RunEventLoopUntil(
        [&] { return window.viewersLabel()->text() == "Viewers connected now: 1"; }, 5000));
}

// A link to 127.0.0.1 works only on this PC: the window says so, and offers no QR code a phone
// would scan in vain.
TEST_F(RemoteViewWindowTest, ThisPcOnlyListensOnTheLoopbackAndOffersNoQrCode) {
    window.controls().thisPcOnly()->setChecked(true);
    EXPECT_FALSE(window.controls().addressBox()->isEnabled());
    window.controls().portBox()->setValue(FreeTcpPort());
    window.Start();
    ASSERT_TRUE(WaitLink());
    const LinkParts link = PartsOf(window.linkLabel()->text());
    EXPECT_EQ(link.host, "127.0.0.1");
    // Checked once the link is there, so the missing QR code cannot be put down to a start still
    // under way.
    EXPECT_TRUE(window.qrLabel()->pixmap().isNull());
    EXPECT_EQ(window.statusLabel()->text(), "On: open this link in a browser on this PC.");
    EXPECT_TRUE(window.findChild<QLabel*>("whoMayWatch")
                    ->text()
                    .startsWith("The link works only on this PC"));
    EXPECT_EQ(Get(link.port, "/" + link.token + "/").Status(), 200);
}

TEST_F(RemoteViewWindowTest, TheAddressesAreReadAgainWhenTheWindowIsShown) {
    // The window has not been shown yet, but its box is already filled, so the second entry can be
    // chosen.
    window.controls().addressBox()->setCurrentIndex(1);
    addresses = {{QHostAddress(QStringLiteral("10.0.0.7")), QStringLiteral("wlan0")},
                 {QHostAddress(QStringLiteral("127.0.0.3")), QStringLiteral("test1")}};
    window.show();
    ASSERT_EQ(window.controls().addressBox()->count(), 2);
    EXPECT_EQ(window.controls().addressBox()->itemText(0), "10.0.0.7 (wlan0)");
    EXPECT_EQ(window.controls().addressBox()->currentText(), "127.0.0.3 (test1)")
        << "the choice is kept";

    // Closed first because show() does nothing on a window already visible, and the addresses are
    // read again only as it is shown.
    window.close();
    addresses.clear();
    window.show();
    // With no address left, the choice must fall back to this PC, and the box holds a note in
    // place of an address.
    EXPECT_TRUE(window.controls().thisPcOnly()->isChecked());
    EXPECT_FALSE(window.controls().localNetwork()->isEnabled());
    EXPECT_EQ(window.controls().addressBox()->currentText(), "this PC has no network address");
}

TEST_F(RemoteViewWindowTest, APortInUseIsSaidAndStartCanBeTriedAgain) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    window.controls().localNetwork()->click();
    window.controls().portBox()->setValue(other.serverPort());
    window.Start();
    // Start being enabled again is taken as the end of the failed attempt, so the status is read
    // only after it.
    ASSERT_TRUE(
        RunEventLoopUntil([&] { return window.controls().startButton()->isEnabled(); }, 5000));
    EXPECT_EQ(window.statusLabel()->text(),
              QStringLiteral("Port %1 is in use by another program: choose another port.")
                  .arg(other.serverPort()));
    EXPECT_TRUE(window.linkLabel()->text().isEmpty());
    EXPECT_TRUE(window.controls().portBox()->isEnabled());
}

TEST_F(RemoteViewWindowTest, ClosingTheWindowStopsTheServerAndANewStartHasANewToken) {
    window.show();
    window.controls().localNetwork()->click();
    window.controls().portBox()->setValue(FreeTcpPort());
    window.Start();
    ASSERT_TRUE(WaitLink());
    const LinkParts first = PartsOf(window.linkLabel()->text());
    // A connected viewer is the outside witness that closing the window really ends the
    // connections, beyond what the labels say.
    TestViewer viewer(QUrl(
        QStringLiteral("ws://127.0.0.2:%1/%2/socket").arg(first.port).arg(QString(first.token))));
    ASSERT_TRUE(viewer.WaitConnected());

    window.close();
    EXPECT_TRUE(viewer.WaitClosed());
    EXPECT_FALSE(host.Active());
    EXPECT_TRUE(window.linkLabel()->text().isEmpty());
    EXPECT_TRUE(window.qrLabel()->pixmap().isNull());
    EXPECT_TRUE(window.controls().startButton()->isEnabled());

    window.show();
    // No control is set again: the address and port chosen before the close still hold. The link
    // label was found empty above, so the next wait can end only on a new link.
    window.Start();
    ASSERT_TRUE(WaitLink());
    const LinkParts second = PartsOf(window.linkLabel()->text());
    EXPECT_NE(second.token, first.token);
}

TEST(QrCode, HasTheThreeFinderPatternsAndAQuietZone) {
    const int module = 3;
    const QImage image =
        QrImageOf(QStringLiteral("http://192.168.1.20:8270/AbCdEfGhIjKlMnOpQrStUv/"), module);
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), image.height());
    // Counts the margins too: an image 111 pixels wide at 3 pixels a module has 37 modules.
    const int modules = image.width() / module;
    const auto dark = [&](int x, int y) {
        // Samples the middle pixel of a module, away from its edges: module 4 is read at pixel 4 *
        // 3 + 1 = 13.
        return qGray(image.pixel(x * module + module / 2, y * module + module / 2)) < 128;
    };
    // Version 3 or 4 for a link of this length: 29 or 33 modules and the 8 of the margins.
    EXPECT_TRUE(modules == 37 || modules == 41) << modules;
    for (int i = 0; i < modules; ++i) {
        for (int m = 0; m < 4; ++m) {
            // Checks the outer four modules on all four sides at once: top, left, bottom and
            // right. As i runs the full width, the corners are covered too.
            ASSERT_FALSE(dark(i, m) || dark(m, i) || dark(i, modules - 1 - m) ||
                         dark(modules - 1 - m, i))
                << "quiet zone at " << i << ", " << m;
        }
    }
    // Finder patterns: a dark 7x7 ring with a light ring inside and a dark 3x3 core, top left,
    // top right and bottom left.
    const int n = modules - 8;
    // n is the side of the code without its margins. For 37 modules it is 29, so the patterns
    // start at (0, 0), (22, 0) and (0, 22), and the 4 added below steps over the margin.
    for (auto [ox, oy] : {std::pair{0, 0}, std::pair{n - 7, 0}, std::pair{0, n - 7}}) {
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
                const bool core = x >= 2 && x <= 4 && y >= 2 && y <= 4;
                // Compares both ways, so the light ring is checked as well: module (1, 3) is
                // neither ring nor core and must be light, while (3, 3) is core and must be dark.
                EXPECT_EQ(dark(4 + ox + x, 4 + oy + y), ring || core)
                    << "finder at " << ox << "," << oy << " module " << x << "," << y;
            }
        }
    }
    // The module size is the one that worked above, so the null image can come only from the empty
    // text.
    EXPECT_TRUE(QrImageOf(QString(), module).isNull());
}

} // namespace
