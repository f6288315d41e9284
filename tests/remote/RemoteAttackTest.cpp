// The remote view's server under attack on the loopback, one row of a table per attack, each
// bounded in connections and time. In the same run, a viewer with the link watches cycles
// published every 270 ms and a browser with the link loads the page and opens its WebSocket
// again and again; the process's resident memory and open file handles are read throughout.

#include "CaseNames.h"
#include "ListenAddresses.h"
#include "RemoteAttackers.h"
#include "RemoteClients.h"
#include "RemoteHost.h"
#include "TestPageContent.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Under a sanitizer the process's memory is not the program's (shadow memory, freed blocks held
// in quarantine) and everything runs several times slower: the attacks still run, for what the
// sanitizer finds, but the memory bound is not asked and the browser's time is five times as
// long.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
constexpr qint64 BrowserMs = Sanitized ? 10'000 : 2'000;

qint64 ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// The viewer with the link: how late each published cycle came.
class CycleWatcher {
public:
    explicit CycleWatcher(const QUrl& url) {
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& m) {
            const auto sent = published_.find(m);
            if (sent != published_.end()) {
                latestMs_ = std::max(latestMs_, sent->second.elapsed());
                ++received_;
            }
        });
        socket_.open(url);
    }
    bool WaitConnected() {
        return RunEventLoopUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; },
                                 5000);
    }
    void Published(const QString& text) {
        QElapsedTimer t;
        t.start();
        published_[text] = t;
    }
    int Received() const { return received_; }
    qint64 LatestMs() const { return latestMs_; }
    bool Connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

private:
    QWebSocket socket_;
    std::map<QString, QElapsedTimer> published_;
    int received_ = 0;
    qint64 latestMs_ = 0;
};

struct AttackRow {
    const char* name;
    // Starts the attack (its threads run until they are destroyed or their time is up).
    std::function<std::vector<std::unique_ptr<Attacker>>(quint16 port, const QByteArray& token)>
        start;
    bool browserLoads; // whether a browser with the link loads the page meanwhile
};

void PrintTo(const AttackRow& row, std::ostream* os) {
    *os << row.name;
}

RemoteLimits AttackLimits() {
    RemoteLimits limits;
    limits.requestTime = 1000ms;
    limits.viewerSilence = 2000ms;
    return limits;
}

std::vector<AttackRow> Attacks() {
    const auto hoard = [](std::vector<std::string> sources) {
        return [sources](quint16 port, const QByteArray&) {
            std::vector<std::unique_ptr<Attacker>> a;
            a.push_back(std::make_unique<IdleHoarder>(sources, port,
                                                      AttackLimits().maxWaitingRequests, 30s));
            return a;
        };
    };
    const auto flood = [](int viewers) {
        return [viewers](quint16 port, const QByteArray& token) {
            std::vector<std::unique_ptr<Attacker>> a;
            for (int i = 0; i < viewers; ++i) {
                a.push_back(std::make_unique<PingFlooder>("127.0.0.1", port, token, 8s));
            }
            return a;
        };
    };
    return {
        {"idle connections held from one address", hoard({"127.0.0.2"}), true},
        {"idle connections held from two addresses", hoard({"127.0.0.2", "127.0.0.3"}), true},
        {"one viewer flooding pings, never reading", flood(1), false},
        {"six viewers flooding pings, never reading", flood(6), false},
    };
}

class RemoteAttack : public ::testing::TestWithParam<AttackRow> {};

TEST_P(RemoteAttack, TheBrowserWithTheLinkIsServedAndTheProgramStaysItsSize) {
    const AttackRow& row = GetParam();
    const RemoteLimits limits = AttackLimits();
    RemoteHost host(TestPage(), limits);
    ListeningAt at;
    int viewers = 0;
    QObject::connect(&host, &RemoteHost::Listening, [&](const ListeningAt& w) { at = w; });
    QObject::connect(&host, &RemoteHost::ViewerCountChanged, [&](int n) { viewers = n; });
    host.Start({QHostAddress(QHostAddress::LocalHost), 0});
    ASSERT_TRUE(RunEventLoopUntil([&] { return at.port != 0; }, 5000));
    const QUrl socketUrl(QStringLiteral("ws://127.0.0.1:%1/%2/socket")
                             .arg(at.port)
                             .arg(QString::fromLatin1(at.token)));

    CycleWatcher watcher(socketUrl);
    ASSERT_TRUE(watcher.WaitConnected());
    int published = 0;
    QTimer cycles;
    QObject::connect(&cycles, &QTimer::timeout, [&] {
        const QString text = QStringLiteral("cycle %1").arg(++published);
        watcher.Published(text);
        host.Publish({QStringLiteral("cycle"), text, false});
    });
    cycles.start(270);
    // Settled: the server's thread and the watcher have done their first work.
    RunEventLoopUntil([&] { return watcher.Received() >= 3; }, 5000);
    const qint64 residentBefore = ResidentBytes();
    const int handlesBefore = OpenHandles();
    qint64 residentMost = residentBefore;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout,
                     [&] { residentMost = std::max(residentMost, ResidentBytes()); });
    sampler.start(20);

    std::vector<std::unique_ptr<Attacker>> attackers = row.start(at.port, at.token);
    RunEventLoopUntil([] { return false; }, 1500); // the attack under way
    int served = 0;
    const int rounds = 10;
    if (row.browserLoads) {
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer clock;
            clock.start();
            const HttpReply page =
                Exchange(at.port, {"GET /" + at.token + "/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
                         static_cast<int>(BrowserMs));
            bool ok = page.Status() == 200;
            if (ok) {
                TestViewer socket(socketUrl);
                ok = socket.WaitConnected(
                    static_cast<int>(std::max<qint64>(0, BrowserMs - clock.elapsed())));
            }
            if (ok && clock.elapsed() <= BrowserMs) {
                ++served;
            }
            RunEventLoopUntil([] { return false; }, 100);
        }
    } else {
        RunEventLoopUntil([] { return false; }, 5000);
    }
    int connections = 0;
    for (auto& a : attackers) {
        a->Stop();
        connections += a->Connections();
    }
    // What the attack left behind is let go.
    EXPECT_TRUE(RunEventLoopUntil(
        [&] { return viewers == 1 && CountsOf(host).waitingRequests == 0; }, 10000));
    EXPECT_TRUE(RunEventLoopUntil([&] { return OpenHandles() <= handlesBefore; }, 5000))
        << OpenHandles() << " handles open, " << handlesBefore << " before";
    sampler.stop();
    cycles.stop();
    const int lastPublished = published;
    RunEventLoopUntil([&] { return watcher.Received() >= lastPublished; }, 3000);

    if (row.browserLoads) {
        EXPECT_GE(served, 9) << "of " << rounds << " page loads with their WebSocket within 2 s";
    }
    EXPECT_GT(connections, 0);
    EXPECT_TRUE(Sanitized || residentMost - residentBefore <= 20 * 1024 * 1024)
        << "resident " << residentBefore / 1024 << " kB before, at most " << residentMost / 1024
        << " kB during the attack";
    EXPECT_TRUE(watcher.Connected());
    EXPECT_EQ(watcher.Received(), lastPublished) << "every cycle reached the watching viewer";
    EXPECT_LE(watcher.LatestMs(), BrowserMs) << "the latest cycle, in ms";
    std::cout << "[ " << row.name << " ] " << connections << " connections; resident "
              << residentBefore / 1024 << " kB before, at most " << residentMost / 1024
              << " kB; handles " << handlesBefore << " before, " << OpenHandles()
              << " after; served " << served << "/" << rounds << "; latest cycle "
              << watcher.LatestMs() << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(Table, RemoteAttack, ::testing::ValuesIn(Attacks()), CaseName());

} // namespace
