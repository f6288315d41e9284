// The remote view's server on the loopback, on a free port, with its time limits shortened:
// the token, the viewers' places, the methods, the headers, the table of hostile requests, the
// slow and the silent viewer, the kept messages, the viewers' actions, start and stop.

#include "ListenAddresses.h"
#include "RemoteAttackers.h"
#include "RemoteClients.h"
#include "RemoteHost.h"
#include "TestPageContent.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace std::chrono_literals;

RemoteLimits ShortLimits() {
    RemoteLimits limits;
    limits.requestTime = 500ms;
    limits.viewerSilence = 900ms;
    limits.actionInterval = 100ms;
    return limits;
}

// Slack on every time limit: the server's timers, a busy machine, a sanitizer.
constexpr int Slack = 1500;

class RemoteServerTest : public ::testing::Test {
protected:
    void SetUp() override { Start(ShortLimits()); }

    void Start(const RemoteLimits& limits) {
        limits_ = limits;
        host = std::make_unique<RemoteHost>(TestPage(), limits);
        QObject::connect(host.get(), &RemoteHost::Listening,
                         [this](const ListeningAt& where) { at = where; });
        QObject::connect(host.get(), &RemoteHost::ViewerCountChanged,
                         [this](int n) { viewers = n; });
        Restart();
    }
    void Restart() {
        at = {};
        host->Start({QHostAddress(QHostAddress::LocalHost), 0});
        ASSERT_TRUE(RunEventLoopUntil([&] { return at.port != 0; }, 5000));
    }
    QByteArray Path(const QByteArray& name = {}) const { return "/" + at.token + "/" + name; }
    QUrl SocketUrl(const QByteArray& token) const {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1/%2/socket")
                        .arg(at.port)
                        .arg(QString::fromLatin1(token)));
    }
    std::unique_ptr<TestViewer> Viewer() {
        auto v = std::make_unique<TestViewer>(SocketUrl(at.token));
        EXPECT_TRUE(v->WaitConnected());
        return v;
    }
    bool WaitViewers(int n, int ms = 5000) {
        return RunEventLoopUntil([&] { return viewers == n; }, ms);
    }
    void Publish(const QString& kind, const QString& text, bool keep = false) {
        host->Publish({kind, text, keep});
    }

    RemoteLimits limits_;
    std::unique_ptr<RemoteHost> host;
    ListeningAt at;
    int viewers = 0;
};

TEST_F(RemoteServerTest, ServesThePageWithItsHeadersAndTheLinkWorks) {
    const HttpReply reply = Get(at.port, Path());
    EXPECT_EQ(reply.Status(), 200);
    EXPECT_EQ(reply.Body(), "<html>the page</html>");
    EXPECT_EQ(reply.Header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(reply.Header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(reply.Header("Cache-Control"), "no-store");
    EXPECT_EQ(reply.Header("Content-Security-Policy"),
              "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
              "connect-src 'self' ws://127.0.0.1:" +
                  QByteArray::number(at.port) +
                  "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
    EXPECT_FALSE(reply.Head().toLower().contains("access-control-"));
    EXPECT_TRUE(reply.closed);
    EXPECT_EQ(
        LinkOf(at),
        QStringLiteral("http://127.0.0.1:%1/%2/").arg(at.port).arg(QString::fromLatin1(at.token)));
    EXPECT_EQ(Get(at.port, Path("page.js")).Body(), "let page;");
}

TEST_F(RemoteServerTest, WithoutTheCurrentTokenNothingButABare404) {
    const QByteArray previous = at.token;
    Restart();
    ASSERT_NE(at.token, previous) << "each start makes a new token";
    QByteArray wrong = at.token;
    wrong[5] = wrong[5] == 'A' ? 'B' : 'A';
    for (const QByteArray& target : {QByteArray("/"), QByteArray("/page.js"), "/" + previous + "/",
                                     "/" + previous + "/page.js", "/" + wrong + "/",
                                     "/?token=" + at.token, "/" + at.token.chopped(1) + "/"}) {
        const HttpReply reply = Get(at.port, target);
        SCOPED_TRACE(target.constData());
        EXPECT_EQ(reply.Status(), 404);
        EXPECT_EQ(reply.Header("Content-Length"), "0");
        EXPECT_TRUE(reply.Body().isEmpty());
        EXPECT_EQ(reply.Header("X-Content-Type-Options"), "nosniff");
    }
    // No WebSocket with the previous start's token or a wrong one, and no messages.
    for (const QByteArray& token : {previous, wrong, QByteArray()}) {
        TestViewer viewer(SocketUrl(token));
        EXPECT_TRUE(viewer.WaitClosed());
        EXPECT_TRUE(viewer.messages.isEmpty());
    }
    EXPECT_EQ(CountsOf(*host).viewers, 0);
}

TEST_F(RemoteServerTest, OtherMethodsGet405WithOrWithoutTheToken) {
    for (const QByteArray method : {"POST", "PUT", "DELETE", "HEAD", "OPTIONS", "PATCH", "TRACE"}) {
        for (const QByteArray& target : {Path(), QByteArray("/")}) {
            const HttpReply reply =
                Exchange(at.port, {method + " " + target + " HTTP/1.1\r\nHost: x\r\n\r\n"});
            SCOPED_TRACE((method + " " + target).constData());
            EXPECT_EQ(reply.Status(), 405);
            EXPECT_EQ(reply.Header("Allow"), "GET");
            EXPECT_TRUE(reply.Body().isEmpty());
        }
    }
}

TEST_F(RemoteServerTest, TheNinthViewerIsRefusedUntilAPlaceIsFree) {
    std::vector<std::unique_ptr<TestViewer>> eight;
    for (int i = 0; i < 8; ++i) {
        eight.push_back(Viewer());
    }
    ASSERT_TRUE(WaitViewers(8));

    TestViewer ninth(SocketUrl(at.token));
    EXPECT_TRUE(ninth.WaitClosed());
    const HttpReply page = Get(at.port, Path());
    EXPECT_EQ(page.Status(), 503);
    EXPECT_EQ(page.Body(), "<html>all places taken</html>");
    const HttpReply upgrade = Get(at.port, Path("socket"), UpgradeHeaders());
    EXPECT_EQ(upgrade.Status(), 503);
    EXPECT_EQ(CountsOf(*host).viewers, 8);

    Publish("cycle", "after the ninth");
    for (auto& v : eight) {
        EXPECT_TRUE(v->WaitFor("after the ninth")) << "the eight keep their places";
    }
    eight.pop_back();
    ASSERT_TRUE(WaitViewers(7));
    auto another = Viewer();
    EXPECT_TRUE(another->Connected());
    EXPECT_TRUE(WaitViewers(8));
}

// The upgrade is read whether it arrived whole or a few bytes at a time, and frames that came
// right behind it are read by the viewer. (A browser sends no frame before the answer to its
// upgrade.)
TEST_F(RemoteServerTest, UpgradeWorksHoweverTheRequestArrives) {
    QSignalSpy actions(host.get(), &RemoteHost::ActionRequested);
    const QByteArray request =
        "GET " + Path("socket") + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + UpgradeHeaders() + "\r\n";
    // A masked text frame {"action":"start"}, sent once the upgrade has been answered.
    const QByteArray text = R"({"action":"start"})";
    QByteArray frame;
    frame += char(0x81);
    frame += char(0x80 | text.size());
    const QByteArray mask = "\x11\x22\x33\x44";
    frame += mask;
    for (qsizetype i = 0; i < text.size(); ++i) {
        frame += char(text[i] ^ mask[i % 4]);
    }
    const HttpReply whole = Exchange(at.port, {request, frame}, 1500, 300);
    EXPECT_TRUE(whole.bytes.startsWith("HTTP/1.1 101")) << whole.bytes.constData();
    EXPECT_TRUE(RunEventLoopUntil([&] { return actions.count() == 1; }, 3000));

    QList<QByteArray> pieces;
    for (qsizetype i = 0; i < request.size(); i += 7) {
        pieces.append(request.mid(i, 7));
    }
    const HttpReply trickled = Exchange(at.port, pieces, 1500, 5);
    EXPECT_TRUE(trickled.bytes.startsWith("HTTP/1.1 101")) << trickled.bytes.constData();
}

struct HostileCase {
    const char* name;
    QList<QByteArray> chunks; // "%T" stands for the token
    int pauseMs;
    QList<int> statuses; // any of these, or a plain close (0) when 0 is listed
};

QByteArray Fill(const QByteArray& s, const QByteArray& token) {
    return QByteArray(s).replace("%T", token);
}

QList<HostileCase> HostileCases() {
    const QByteArray up = UpgradeHeaders();
    QByteArray manyHeaders = "GET /%T/ HTTP/1.1\r\n";
    for (int i = 0; i < 10000; ++i) {
        manyHeaders += "X-" + QByteArray::number(i) + ": a\r\n";
    }
    manyHeaders += "\r\n";
    QList<QByteArray> slow;
    for (char c : QByteArray("GET /%T/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ")) {
        slow.append(QByteArray(1, c));
    }
    for (int i = 0; i < 200; ++i) {
        slow.append("a");
    }
    return {
        {"100 kB request line",
         {"GET /" + QByteArray(100 * 1024, 'a') + " HTTP/1.1\r\n\r\n"},
         0,
         {431, 0}},
        {"10 000 headers", {manyHeaders}, 0, {431, 0}},
        {"a body", {"GET /%T/ HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello"}, 0, {413, 0}},
        {"a chunked body",
         {"GET /%T/ HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: "
          "chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"},
         0,
         {413, 0}},
        {"a broken upgrade",
         {"GET /%T/socket HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
          "Sec-WebSocket-Version: 13\r\n\r\n"},
         0,
         {400}},
        {"an upgrade without Host", {"GET /%T/socket HTTP/1.1\r\n" + up + "\r\n"}, 0, {400}},
        {"an upgrade to websocket and foo",
         {"GET /%T/socket HTTP/1.1\r\nHost: x\r\n" +
          QByteArray(up).replace("Upgrade: websocket", "Upgrade: websocket, foo") + "\r\n"},
         0,
         {400}},
        {"an upgrade with Host \"a b\"",
         {"GET /%T/socket HTTP/1.1\r\nHost: a b\r\n" + up + "\r\n"},
         0,
         {400}},
        {"an upgrade with Host \"[::1\"",
         {"GET /%T/socket HTTP/1.1\r\nHost: [::1\r\n" + up + "\r\n"},
         0,
         {400}},
        {"an upgrade from another site's page",
         {"GET /%T/socket HTTP/1.1\r\nHost: x\r\nOrigin: http://evil.example\r\n" + up + "\r\n"},
         0,
         {403}},
        {"an upgrade without the token",
         {"GET /socket HTTP/1.1\r\nHost: x\r\n" + up + "\r\n"},
         0,
         {404}},
        {"an upgrade with the token in the query",
         {"GET /socket?%T HTTP/1.1\r\nHost: x\r\n" + up + "\r\n"},
         0,
         {404}},
        {"a raw path that is not UTF-8",
         {"GET /%T/\xff\xfe HTTP/1.1\r\nHost: x\r\n\r\n"},
         0,
         {400}},
        {"an escaped path that is not UTF-8",
         {"GET /%T/%C3%28 HTTP/1.1\r\nHost: x\r\n\r\n"},
         0,
         {400}},
        {"half a request, then nothing", {"GET /%T/ HTTP/1.1\r\nHost: 127.0."}, 0, {408}},
        {"a byte every 10 ms, never ending", slow, 10, {408, 0}},
        {"binary junk",
         {QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11)},
         0,
         {408, 0}},
    };
}

// Each is refused or dropped within the request time, leaks nothing of the page, and the
// viewer watching meanwhile keeps getting its messages.
TEST_F(RemoteServerTest, HostileRequestsAreRefusedWithinTheLimitsWithoutHarmToViewers) {
    auto watcher = Viewer();
    ASSERT_TRUE(WaitViewers(1));
    const int handles = OpenHandles();
    int round = 0;
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.name);
        QList<QByteArray> chunks;
        for (const QByteArray& chunk : c.chunks) {
            chunks.append(Fill(chunk, at.token));
        }
        const HttpReply reply = Exchange(
            at.port, chunks, static_cast<int>(limits_.requestTime.count()) + Slack, c.pauseMs);
        EXPECT_TRUE(reply.closed) << "still open after the request time";
        EXPECT_LE(reply.closedAfter, limits_.requestTime.count() + Slack);
        const int status = reply.Status();
        EXPECT_TRUE(c.statuses.contains(status))
            << "status " << status << ": " << reply.Head().constData();
        EXPECT_FALSE(reply.bytes.contains("the page"));
        EXPECT_FALSE(reply.bytes.contains("HTTP/1.1 101"));

        const QString mark = "still watching " + QString::number(++round);
        Publish("cycle", mark);
        EXPECT_TRUE(watcher->WaitFor(mark, 3000));
    }
    const ServerCounts counts = CountsOf(*host);
    EXPECT_EQ(counts.viewers, 1);
    EXPECT_TRUE(RunEventLoopUntil([&] { return CountsOf(*host).waitingRequests == 0; }, 3000));
    EXPECT_TRUE(RunEventLoopUntil([&] { return OpenHandles() <= handles; }, 3000))
        << "every connection's handle given back";
}

// The places for connections still sending their request are shared by address: once all are
// held from one address, a newcomer from another takes the place of that address's oldest, at
// once, and is served; the one holding them all loses its own.
TEST_F(RemoteServerTest, IdleConnectionsOfOneAddressMakeRoomForAnotherAtOnce) {
    // Long enough a request time that "at once" cannot be mistaken for a time-out.
    RemoteLimits limits = ShortLimits();
    limits.requestTime = 5000ms;
    Start(limits);
    std::vector<int> idle;
    for (int i = 0; i < limits_.maxWaitingRequests; ++i) {
        idle.push_back(ConnectFrom("127.0.0.2", at.port));
        ASSERT_GE(idle.back(), 0);
    }
    ASSERT_TRUE(RunEventLoopUntil(
        [&] { return CountsOf(*host).waitingRequests == limits_.maxWaitingRequests; }, 3000));
    const HttpReply page = Get(at.port, Path());
    EXPECT_EQ(page.Status(), 200);
    EXPECT_LT(page.closedAfter, limits_.requestTime.count());
    const ServerCounts counts = CountsOf(*host);
    EXPECT_EQ(counts.waitingClosedForRoom, 1u);
    EXPECT_EQ(counts.waitingRequests, limits_.maxWaitingRequests - 1);
    // The oldest of them is the one closed.
    pollfd first{idle.front(), POLLIN, 0};
    EXPECT_EQ(::poll(&first, 1, 2000), 1);
    char byte;
    EXPECT_LE(::recv(idle.front(), &byte, 1, 0), 0) << "closed without an answer";
    for (int fd : idle) {
        ::close(fd);
    }
}

TEST_F(RemoteServerTest, ASilentViewerIsDroppedAndOneThatAnswersStays) {
    auto alive = Viewer();
    DeafViewer deaf(at.port, at.token);
    ASSERT_TRUE(deaf.Sent());
    ASSERT_TRUE(WaitViewers(2));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(WaitViewers(1, static_cast<int>(limits_.viewerSilence.count()) * 2 + Slack));
    EXPECT_GE(clock.elapsed(), limits_.viewerSilence.count() - 100);
    // The one whose WebSocket answers the pings is still there long after.
    RunEventLoopUntil([] { return false; }, static_cast<int>(limits_.viewerSilence.count()) * 2);
    EXPECT_TRUE(alive->Connected());
    EXPECT_EQ(CountsOf(*host).viewers, 1);
}

// The silence limit is the time a silent viewer is kept, not the heartbeat after it: a
// heartbeat's third later (the viewer dropped at 4/3 of the limit) is past the slack allowed.
TEST_F(RemoteServerTest, ASilentViewerIsDroppedAtTheSilenceLimit) {
    RemoteLimits limits = ShortLimits();
    limits.viewerSilence = 4500ms;
    Start(limits);
    DeafViewer deaf(at.port, at.token);
    ASSERT_TRUE(deaf.Sent());
    ASSERT_TRUE(WaitViewers(1));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(WaitViewers(0, 10000));
    const qint64 silence = limits_.viewerSilence.count();
    EXPECT_GE(clock.elapsed(), silence - 500);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // Under a sanitizer the machine's load may delay the server's timers by more than that.
    EXPECT_LT(clock.elapsed(), silence + silence / 3 - 100);
#endif
}

// What a viewer's client must not send, on a plain socket after the upgrade: the viewer is
// closed with the code the WebSocket standard gives for it, and the others watch on.
struct FrameBreach {
    const char* name;
    QByteArray bytes;
    quint16 code;
};

QByteArray Fragments(int count, int size) {
    QByteArray bytes = MaskedFrame(0x01, QByteArray(size, 'a'));
    for (int i = 1; i < count - 1; ++i) {
        bytes += MaskedFrame(0x00, QByteArray(size, 'a'));
    }
    return bytes + MaskedFrame(0x80, QByteArray(size, 'a'));
}

// The close code of the server's close frame among its frames after the 101, or 0.
quint16 CloseCodeIn(const QByteArray& bytes) {
    qsizetype at = bytes.indexOf("\r\n\r\n");
    if (at < 0) {
        return 0;
    }
    at += 4;
    while (at + 2 <= bytes.size()) {
        const auto opcode = static_cast<unsigned char>(bytes[at]) & 0x0f;
        qsizetype length = static_cast<unsigned char>(bytes[at + 1]) & 0x7f;
        qsizetype head = 2;
        if (length == 126) {
            length = (static_cast<unsigned char>(bytes[at + 2]) << 8) |
                     static_cast<unsigned char>(bytes[at + 3]);
            head = 4;
        }
        if (opcode == 0x8 && length >= 2 && at + head + 2 <= bytes.size()) {
            return static_cast<quint16>((static_cast<unsigned char>(bytes[at + head]) << 8) |
                                        static_cast<unsigned char>(bytes[at + head + 1]));
        }
        at += head + length;
    }
    return 0;
}

TEST_F(RemoteServerTest, AViewerThatBreaksTheFramingRulesIsClosedWithItsCode) {
    const std::vector<FrameBreach> breaches = {
        {"a frame not masked", QByteArray("\x81\x02hi", 4), 1002},
        {"a masked frame, then one not masked",
         MaskedFrame(0x81, R"({"action":"none"})") + QByteArray("\x81\x02hi", 4), 1002},
        {"a message over the limit in one frame",
         [] {
             QByteArray f("\x81\xfe\x01\x2c", 4); // 300 bytes
             f += QByteArray("\x00\x00\x00\x00", 4) + QByteArray(300, 'a');
             return f;
         }(),
         1009},
        {"a message over the limit in 20 frames of 20 bytes", Fragments(20, 20), 1009},
        {"a message over the limit in 130 frames of 2 bytes", Fragments(130, 2), 1009},
        {"text that is not UTF-8", MaskedFrame(0x81, "\xc3\x28"), 1007},
        {"a reserved opcode", MaskedFrame(0x83, "x"), 1002},
    };
    auto watcher = Viewer();
    ASSERT_TRUE(WaitViewers(1));
    const int handles = OpenHandles();
    int round = 0;
    for (const FrameBreach& b : breaches) {
        SCOPED_TRACE(b.name);
        const QByteArray upgrade = "GET " + Path("socket") + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                   UpgradeHeaders() + "\r\n";
        const HttpReply reply = Exchange(at.port, {upgrade, b.bytes}, 3000, 200);
        EXPECT_TRUE(reply.bytes.startsWith("HTTP/1.1 101 "));
        EXPECT_TRUE(reply.closed);
        EXPECT_EQ(CloseCodeIn(reply.bytes), b.code);
        EXPECT_TRUE(WaitViewers(1));
        const QString mark = "still watching " + QString::number(++round);
        Publish("cycle", mark);
        EXPECT_TRUE(watcher->WaitFor(mark, 3000));
    }
    EXPECT_TRUE(RunEventLoopUntil([&] { return OpenHandles() <= handles; }, 3000))
        << "every closed viewer's handle given back";
    // Within the limit, in fragments, with a ping between them: the action is taken.
    QSignalSpy actions(host.get(), &RemoteHost::ActionRequested);
    const QByteArray action = R"({"action":"start"})";
    const QByteArray upgrade =
        "GET " + Path("socket") + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + UpgradeHeaders() + "\r\n";
    const QByteArray fragments = MaskedFrame(0x01, action.first(9)) + MaskedFrame(0x89, "x") +
                                 MaskedFrame(0x80, action.sliced(9));
    const HttpReply reply = Exchange(at.port, {upgrade, fragments}, 800, 200);
    EXPECT_TRUE(RunEventLoopUntil([&] { return actions.count() == 1; }, 3000));
    EXPECT_EQ(CloseCodeIn(reply.bytes), 0);
    EXPECT_TRUE(reply.bytes.contains(QByteArray("\x8a\x01x", 3))) << "the ping's pong";
}

// The answer to the upgrade is the server's own: no CORS header, whatever Origin is sent; an
// Origin other than the page's own gets 403 and no viewer.
TEST_F(RemoteServerTest, TheUpgradeCarriesNoCorsHeaderAndAForeignOriginIsRefused) {
    const QByteArray own = "http://127.0.0.1:" + QByteArray::number(at.port);
    const HttpReply fromThePage =
        Exchange(at.port,
                 {"GET " + Path("socket") + " HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + own +
                  "\r\n" + UpgradeHeaders() + "\r\n"},
                 500);
    EXPECT_TRUE(fromThePage.bytes.startsWith("HTTP/1.1 101 ")) << fromThePage.bytes.constData();
    EXPECT_FALSE(fromThePage.Head().toLower().contains("access-control-"));
    for (const QByteArray& origin : {QByteArray("http://evil.example"), QByteArray("null"),
                                     QByteArray("http://127.0.0.1:1")}) {
        const HttpReply reply =
            Exchange(at.port, {"GET " + Path("socket") +
                               " HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + origin + "\r\n" +
                               UpgradeHeaders() + "\r\n"});
        SCOPED_TRACE(origin.constData());
        EXPECT_EQ(reply.Status(), 403);
        EXPECT_FALSE(reply.Head().toLower().contains("access-control-"));
    }
    EXPECT_TRUE(WaitViewers(0));
}

// Listening on the IPv6 loopback: the page and its WebSocket, and a policy with no IPv6 source.
TEST_F(RemoteServerTest, ServesThePageAndItsSocketOverIpv6) {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHostIPv6, 0)) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    probe.close();
    at = {};
    host->Start({QHostAddress(QHostAddress::LocalHostIPv6), 0});
    ASSERT_TRUE(RunEventLoopUntil([&] { return at.port != 0; }, 5000));
    EXPECT_EQ(
        LinkOf(at),
        QStringLiteral("http://[::1]:%1/%2/").arg(at.port).arg(QString::fromLatin1(at.token)));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHostIPv6, at.port);
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write("GET " + Path() + " HTTP/1.1\r\nHost: [::1]:" + QByteArray::number(at.port) +
                 "\r\n\r\n");
    QByteArray page;
    RunEventLoopUntil(
        [&] {
            page += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        3000);
    page += socket.readAll();
    EXPECT_TRUE(page.startsWith("HTTP/1.1 200 ")) << page.constData();
    EXPECT_TRUE(page.contains("connect-src 'self'; base-uri")) << page.constData();
    TestViewer viewer(QUrl(
        QStringLiteral("ws://[::1]:%1/%2/socket").arg(at.port).arg(QString::fromLatin1(at.token))));
    EXPECT_TRUE(viewer.WaitConnected());
    Publish("cycle", "over IPv6");
    EXPECT_TRUE(viewer.WaitFor("over IPv6"));
}

TEST_F(RemoteServerTest, AViewerThatNeverReadsCostsABoundedBacklogAndHoldsUpNoOne) {
    // It would be dropped for its silence before long (the test above); here it stays while
    // the messages pile up, however slow the machine.
    RemoteLimits limits = ShortLimits();
    limits.viewerSilence = 60s;
    Start(limits);
    auto alive = Viewer();
    DeafViewer deaf(at.port, at.token);
    ASSERT_TRUE(deaf.Sent());
    ASSERT_TRUE(WaitViewers(2));
    // 12.8 MB in all, more than the kernel's socket buffers on both ends can hold. Each message
    // waits until the server has taken it (the counts come after it), so that none is
    // replaced on its way and all of them head for the viewer.
    const QString big(64 * 1024, QChar('x'));
    qint64 largest = 0;
    for (int i = 0; i < 200; ++i) {
        Publish(i % 4 == 0 ? "state" : "cycle", big + QString::number(i), i % 4 == 0);
        largest = std::max(largest, CountsOf(*host).largestViewerWaitingBytes);
    }
    Publish("cycle", "last");
    EXPECT_TRUE(alive->WaitFor("last"));
    const ServerCounts counts = CountsOf(*host);
    largest = std::max(largest, counts.largestViewerWaitingBytes);
    // The socket's high-water mark, one message over it, and the backlog's two kinds.
    const qint64 bound = static_cast<qint64>(limits_.viewerWriteHighWater) + 3 * (big.size() + 64);
    EXPECT_LE(largest, bound);
    EXPECT_GT(counts.droppedMessages, 50u);
    EXPECT_EQ(counts.viewers, 2);
    EXPECT_TRUE(alive->Connected());
}

// A viewer that pings and never reads gets pongs that fill its socket's write side; from then on
// it is not read, so it falls silent however much it sends, and is dropped.
TEST_F(RemoteServerTest, AViewerThatPingsAndNeverReadsIsDropped) {
    RemoteLimits limits = ShortLimits();
    limits.viewerSilence = 3s;
    limits.viewerWriteHighWater = 4 * 1024;
    Start(limits);
    auto alive = Viewer();
    DeafViewer flooder(at.port, at.token);
    ASSERT_TRUE(flooder.Sent());
    ASSERT_TRUE(WaitViewers(2));
    flooder.LimitSendTime(2);
    const QByteArray payload(125, 'p');
    QElapsedTimer clock;
    clock.start();
    bool dropped = false;
    // Pings, a text message every 50 of them, until the server drops it. Bounded in count and
    // in time (well beyond the silence limit).
    for (int i = 0; i < 4'000'000 && !dropped && clock.elapsed() < 15000; ++i) {
        dropped = !flooder.SendFrame(0x9, payload) ||
                  (i % 50 == 0 && !flooder.SendFrame(0x1, R"({"action":"none"})"));
        if (i % 1000 == 0) {
            QCoreApplication::processEvents();
        }
    }
    EXPECT_TRUE(dropped) << "still connected after " << clock.elapsed() << " ms";
    EXPECT_TRUE(WaitViewers(1));
    EXPECT_TRUE(alive->Connected());
}

TEST_F(RemoteServerTest, ANewViewerGetsTheNewestKeptMessagesAtOnce) {
    Publish("hello", "hello 1", true);
    Publish("wiggle", "wiggle 1", true);
    Publish("wiggle", "wiggle 2", true);
    Publish("cycle", "cycle 1");
    auto viewer = Viewer();
    ASSERT_TRUE(viewer->WaitFor("wiggle 2"));
    Publish("cycle", "cycle 2");
    ASSERT_TRUE(viewer->WaitFor("cycle 2"));
    EXPECT_EQ(viewer->messages, QStringList({"hello 1", "wiggle 2", "cycle 2"}));

    // Kept while off, and there for the next start; the others are not sent while off.
    host->Stop();
    EXPECT_TRUE(viewer->WaitClosed());
    Publish("wiggle", "wiggle 3", true);
    Publish("cycle", "cycle 3");
    Restart();
    auto next = Viewer();
    ASSERT_TRUE(next->WaitFor("wiggle 3"));
    Publish("cycle", "cycle 4");
    ASSERT_TRUE(next->WaitFor("cycle 4"));
    EXPECT_EQ(next->messages, QStringList({"hello 1", "wiggle 3", "cycle 4"}));
}

TEST_F(RemoteServerTest, AViewersOnlyActionsAreStartAndStop) {
    QList<RemoteAction> got;
    QObject::connect(host.get(), &RemoteHost::ActionRequested,
                     [&](RemoteAction a) { got.append(a); });
    auto viewer = Viewer();
    viewer->Socket().sendTextMessage(R"({"action":"start"})");
    ASSERT_TRUE(RunEventLoopUntil([&] { return got.size() == 1; }, 3000));
    EXPECT_EQ(got[0], RemoteAction::StartWiggleTest);
    RunEventLoopUntil([] { return false; }, 150);
    for (const char* ignored : {"start", R"({"action":"reboot"})", R"({"action":"start","port":1})",
                                R"(["start"])", R"({"action":1})", "", "{"}) {
        viewer->Socket().sendTextMessage(QString::fromUtf8(ignored));
    }
    viewer->Socket().sendBinaryMessage(R"({"action":"start"})");
    viewer->Socket().sendTextMessage(R"( { "action" : "stop" } )");
    ASSERT_TRUE(RunEventLoopUntil([&] { return got.size() == 2; }, 3000));
    EXPECT_EQ(got[1], RemoteAction::StopWiggleTest);
    RunEventLoopUntil([] { return false; }, 300);
    EXPECT_EQ(got.size(), 2);
    EXPECT_TRUE(viewer->Connected());

    // A message larger than an action drops the viewer.
    viewer->Socket().sendTextMessage(QString(1024, QChar('a')));
    EXPECT_TRUE(viewer->WaitClosed());
    EXPECT_TRUE(WaitViewers(0));
}

TEST_F(RemoteServerTest, AFloodOfActionsReachesTheProgramThinnedWithTheLastOneLast) {
    QList<RemoteAction> got;
    QObject::connect(host.get(), &RemoteHost::ActionRequested,
                     [&](RemoteAction a) { got.append(a); });
    // One viewer, so that the order of its messages is the order they are read in.
    auto viewer = Viewer();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 500; ++i) {
        viewer->Socket().sendTextMessage(i % 3 ? R"({"action":"start"})" : R"({"action":"stop"})");
    }
    viewer->Socket().sendTextMessage(R"({"action":"stop"})");
    ASSERT_TRUE(RunEventLoopUntil(
        [&] {
            return !got.isEmpty() && got.last() == RemoteAction::StopWiggleTest &&
                   clock.elapsed() > 1000;
        },
        20000));
    const qint64 intervals = clock.elapsed() / limits_.actionInterval.count();
    EXPECT_LE(got.size(), intervals + 2);
    EXPECT_EQ(got.last(), RemoteAction::StopWiggleTest);
}

TEST_F(RemoteServerTest, StopClosesEveryViewerAndTheDoor) {
    auto viewer = Viewer();
    ASSERT_TRUE(WaitViewers(1));
    QSignalSpy stopped(host.get(), &RemoteHost::Stopped);
    host->Stop();
    EXPECT_TRUE(viewer->WaitClosed());
    EXPECT_TRUE(WaitViewers(0));
    EXPECT_TRUE(RunEventLoopUntil([&] { return stopped.count() == 1; }, 3000));
    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, at.port);
    EXPECT_FALSE(refused.waitForConnected(1000));
}

TEST_F(RemoteServerTest, APortInUseIsReportedAsSuch) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    QList<StartProblem> problems;
    QObject::connect(host.get(), &RemoteHost::StartFailed,
                     [&](StartProblem p, const QString&) { problems.append(p); });
    host->Start({QHostAddress(QHostAddress::LocalHost), other.serverPort()});
    ASSERT_TRUE(RunEventLoopUntil([&] { return !problems.isEmpty(); }, 3000));
    EXPECT_EQ(problems[0], StartProblem::PortInUse);
    EXPECT_FALSE(host->Active());

    // An address this PC does not have (from the range kept for documentation).
    host->Start({QHostAddress(QStringLiteral("192.0.2.1")), 0});
    ASSERT_TRUE(RunEventLoopUntil([&] { return problems.size() == 2; }, 3000));
    EXPECT_EQ(problems[1], StartProblem::AddressNotAvailable);
}

} // namespace
