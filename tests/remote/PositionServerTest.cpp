// The position server on the loopback as the program runs it (its host on this thread, the
// server on its own): it serves the newest shown cycle, refuses every move, says when its port is
// taken, and a stop or the host's end disconnects everyone at once. Then a table of bad clients,
// one row each, while a tracking program polls the position ten times a second: each bad client
// is dealt with within the limits, the tracking program keeps its answers, and the count of
// clients never goes above the limit. Every loop is bounded in count and time.

#include "EventLoopWait.h"
#include "KnownCycles.h"
#include "PositionHost.h"
#include "QtPrinters.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The longest any one step of these tests may take, on a busy machine.
constexpr int StepLimitMs = 10000;

PositionLimits TestLimits() {
    PositionLimits limits;
    limits.silence = 1000ms; // the program's is a minute
    return limits;
}

// A running host on 127.0.0.1 at a free port, fed a cycle at 123.4° and 45.6° every 270 ms as
// the scan does; it counts the clients it reports and the most there ever were.
class RunningHost {
public:
    explicit RunningHost(PositionLimits limits = TestLimits()) : host_(limits) {
        QObject::connect(&host_, &PositionHost::Listening,
                         [this](const ListenSettings& at) { port_ = at.port; });
        QObject::connect(&host_, &PositionHost::ClientCountChanged, [this](int n) {
            clients_ = n;
            mostClients_ = std::max(mostClients_, n);
        });
        QObject::connect(&host_, &PositionHost::CommandReceived,
                         [this](const QByteArray& line) { lastCommand_ = line; });
        QObject::connect(&feed_, &QTimer::timeout, [this] { host_.Publish(CycleAt(1234, 456)); });
        host_.Publish(CycleAt(1234, 456));
        feed_.start(270);
        host_.Start({QHostAddress(QHostAddress::LocalHost), 0});
        RunEventLoopUntil([this] { return port_ != 0; }, StepLimitMs);
    }
    PositionHost& Host() { return host_; }
    quint16 Port() const { return port_; }
    int Clients() const { return clients_; }
    int MostClients() const { return mostClients_; }
    const QByteArray& LastCommand() const { return lastCommand_; }
    void StopFeed() { feed_.stop(); }

private:
    PositionHost host_;
    QTimer feed_;
    quint16 port_ = 0;
    int clients_ = 0;
    int mostClients_ = 0;
    QByteArray lastCommand_;
};

const QByteArray Pointing = "123.4\n45.6\n";

// A client on this thread that sends lines and keeps all it receives.
class LineClient {
public:
    explicit LineClient(quint16 port, const QHostAddress& from = QHostAddress()) {
        QObject::connect(&socket_, &QTcpSocket::readyRead,
                         [this] { received_ += socket_.readAll(); });
        if (!from.isNull()) {
            socket_.bind(from);
        }
        socket_.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    }
    bool WaitConnected() {
        return RunEventLoopUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; },
                                 StepLimitMs);
    }
    bool WaitDisconnected(int limitMs = StepLimitMs) {
        return RunEventLoopUntil(
            [&] { return socket_.state() == QAbstractSocket::UnconnectedState; }, limitMs);
    }
    // Sends the line and waits until at least `bytes` more have come back.
    QByteArray Ask(const QByteArray& line, qsizetype bytes = 1) {
        const qsizetype before = received_.size();
        socket_.write(line + "\n");
        RunEventLoopUntil([&] { return received_.size() >= before + bytes; }, StepLimitMs);
        return received_.mid(before);
    }
    void Send(const QByteArray& bytes) { socket_.write(bytes); }
    bool Connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    const QByteArray& Received() const { return received_; }

private:
    QTcpSocket socket_;
    QByteArray received_;
};

// A tracking program: asks for the position ten times a second and counts the answers.
class TrackingProgram {
public:
    explicit TrackingProgram(quint16 port) : client_(port) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (client_.Connected()) {
                client_.Send("p\n");
            }
        });
        poll_.start(100);
    }
    bool WaitConnected() { return client_.WaitConnected(); }
    int Answers() const { return static_cast<int>(client_.Received().count(Pointing)); }
    bool Connected() const { return client_.Connected(); }
    // Whether every answer so far was the position.
    bool OnlyPositions() const { return client_.Received().size() == Answers() * Pointing.size(); }

private:
    LineClient client_;
    QTimer poll_;
};

// Asks again and again, a bounded number of times, until the answer is the one expected: the
// newest cycle reaches the server's thread a moment after it is published.
bool AskUntil(LineClient& client, const QByteArray& line, const QByteArray& expected) {
    for (int i = 0; i < 100; ++i) {
        if (client.Ask(line, expected.size()) == expected) {
            return true;
        }
    }
    return false;
}

TEST(PositionServer, ServesTheNewestShownCycleAndRefusesEveryMove) {
    RunningHost running;
    ASSERT_NE(running.Port(), 0);
    LineClient client(running.Port());
    ASSERT_TRUE(client.WaitConnected());
    EXPECT_EQ(client.Ask("p", Pointing.size()), Pointing);
    EXPECT_EQ(client.Ask("\\get_pos", Pointing.size()), Pointing);
    EXPECT_EQ(client.Ask("+p", 10), "get_pos:\nAzimuth: 123.4\nElevation: 45.6\nRPRT 0\n");
    for (const char* move : {"P 10 10", "\\set_pos 10 10", "S", "K", "R 1", "M 2 10", "C x 1"}) {
        EXPECT_EQ(client.Ask(move), "RPRT -11\n") << move;
    }
    EXPECT_EQ(client.Ask("nonsense"), "RPRT -1\n");
    EXPECT_TRUE(RunEventLoopUntil([&] { return running.LastCommand() == "nonsense"; }, StepLimitMs))
        << running.LastCommand().toStdString();

    running.StopFeed();
    running.Host().Publish(CycleAt(2000, 100));
    EXPECT_TRUE(AskUntil(client, "p", "200.0\n10.0\n"));
    running.Host().Publish(CycleAt(2000, 100, std::chrono::steady_clock::now() - 3s));
    EXPECT_TRUE(AskUntil(client, "p", "RPRT -5\n")) << "a cycle older than 2 s is no position now";

    client.Ask("q", 0);
    EXPECT_TRUE(client.WaitDisconnected());
    EXPECT_TRUE(RunEventLoopUntil([&] { return running.Clients() == 0; }, StepLimitMs));
}

TEST(PositionServer, StopAndTheHostsEndDisconnectEveryClientAtOnce) {
    auto running = std::make_unique<RunningHost>();
    std::vector<std::unique_ptr<LineClient>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(std::make_unique<LineClient>(running->Port()));
        ASSERT_TRUE(clients.back()->WaitConnected());
        ASSERT_EQ(clients.back()->Ask("p", Pointing.size()), Pointing);
    }
    running->Host().Stop();
    for (auto& c : clients) {
        EXPECT_TRUE(c->WaitDisconnected());
    }
    LineClient late(running->Port());
    EXPECT_TRUE(late.WaitDisconnected()) << "nothing listens after a stop";

    const quint16 port = running->Port();
    bool listening = false;
    QObject::connect(&running->Host(), &PositionHost::Listening,
                     [&](const ListenSettings&) { listening = true; });
    running->Host().Start({QHostAddress(QHostAddress::LocalHost), port});
    ASSERT_TRUE(RunEventLoopUntil([&] { return listening; }, StepLimitMs));
    LineClient again(port);
    ASSERT_TRUE(again.WaitConnected());
    ASSERT_EQ(again.Ask("p", Pointing.size()), Pointing);
    // The host's end returns once the server has closed every socket.
    running.reset();
    EXPECT_TRUE(again.WaitDisconnected());
}

TEST(PositionServer, APortInUseIsSaidAsSuch) {
    QTcpServer station; // the station's own rotator daemon, say
    ASSERT_TRUE(station.listen(QHostAddress(QHostAddress::LocalHost), 0));
    PositionHost host(TestLimits());
    std::vector<StartProblem> problems;
    QObject::connect(&host, &PositionHost::StartFailed,
                     [&](StartProblem p, const QString&) { problems.push_back(p); });
    host.Start({QHostAddress(QHostAddress::LocalHost), station.serverPort()});
    ASSERT_TRUE(RunEventLoopUntil([&] { return !problems.empty(); }, StepLimitMs));
    EXPECT_EQ(problems[0], StartProblem::PortInUse);
    EXPECT_FALSE(host.Active());
}

// A PC that holds every place cannot keep another out; clients of one PC never push each other
// out.
TEST(PositionServer, ThePlacesAreSharedByTheAddressesTheyComeFrom) {
    RunningHost running;
    const QHostAddress other(QStringLiteral("127.0.0.2"));
    std::vector<std::unique_ptr<LineClient>> hoard;
    for (int i = 0; i < 8; ++i) {
        hoard.push_back(std::make_unique<LineClient>(running.Port(), other));
        ASSERT_TRUE(hoard.back()->WaitConnected());
        ASSERT_EQ(hoard.back()->Ask("p", Pointing.size()), Pointing);
    }
    LineClient ninth(running.Port(), other);
    EXPECT_TRUE(ninth.WaitDisconnected()) << "one address more than all places: refused";
    for (auto& c : hoard) {
        EXPECT_TRUE(c->Connected());
    }

    LineClient thisPc(running.Port());
    ASSERT_TRUE(thisPc.WaitConnected());
    EXPECT_EQ(thisPc.Ask("p", Pointing.size()), Pointing);
    EXPECT_TRUE(hoard.front()->WaitDisconnected()) << "the oldest of the fullest address gave way";
    for (std::size_t i = 1; i < hoard.size(); ++i) {
        EXPECT_TRUE(hoard[i]->Connected()) << i;
    }
    EXPECT_EQ(running.MostClients(), 8);
}

// One bad client (or a crowd of them), started against the server.
struct BadClientRow {
    const char* name;
    std::function<std::vector<std::unique_ptr<LineClient>>(quint16 port)> start;
    // What it may have got back before it was disconnected, at most.
    qsizetype mostBytesBack;
    // The silence limit for the row: the program's own minute where the client is to be cut for
    // what it sends, so that the silence limit cannot do it instead within the test's bounds.
    std::chrono::milliseconds silence;
};

void PrintTo(const BadClientRow& row, std::ostream* os) {
    *os << row.name;
}

std::vector<std::unique_ptr<LineClient>> One(quint16 port, const QByteArray& sends) {
    std::vector<std::unique_ptr<LineClient>> clients;
    clients.push_back(std::make_unique<LineClient>(port));
    if (!sends.isEmpty()) {
        clients.back()->Send(sends);
    }
    return clients;
}

QByteArray BinaryGarbage() {
    std::mt19937 random(32);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes;
    for (int i = 0; i < 64 * 1024; ++i) {
        bytes.append(static_cast<char>(byte(random)));
    }
    return bytes;
}

std::vector<BadClientRow> BadClients() {
    return {
        {"binary garbage", [](quint16 port) { return One(port, BinaryGarbage()); }, 100 * 64, 60s},
        {"a line of a megabyte",
         [](quint16 port) { return One(port, QByteArray(1024 * 1024, 'x')); }, 0, 60s},
        {"100 connections at once",
         [](quint16 port) {
             std::vector<std::unique_ptr<LineClient>> crowd;
             for (int i = 0; i < 100; ++i) {
                 crowd.push_back(std::make_unique<LineClient>(port));
             }
             return crowd;
         },
         0, 1s},
        {"connects and sends nothing", [](quint16 port) { return One(port, {}); }, 0, 1s},
        {"floods commands",
         [](quint16 port) { return One(port, QByteArray("p\n").repeated(5000)); },
         100 * Pointing.size(), 60s},
    };
}

class PositionBadClient : public ::testing::TestWithParam<BadClientRow> {};

TEST_P(PositionBadClient, IsDisconnectedWithinTheLimitsAndTheTrackingProgramKeepsItsAnswers) {
    const BadClientRow& row = GetParam();
    PositionLimits limits = TestLimits();
    limits.silence = row.silence;
    RunningHost running(limits);
    ASSERT_NE(running.Port(), 0);
    TrackingProgram tracking(running.Port());
    ASSERT_TRUE(tracking.WaitConnected());
    ASSERT_TRUE(RunEventLoopUntil([&] { return tracking.Answers() >= 2; }, StepLimitMs));

    std::vector<std::unique_ptr<LineClient>> bad = row.start(running.Port());
    // Every bad connection ends: refused, cut for what it sent, or silent for the limit.
    for (auto& c : bad) {
        EXPECT_TRUE(c->WaitDisconnected(3 * StepLimitMs)) << row.name;
        EXPECT_LE(c->Received().size(), row.mostBytesBack) << row.name;
    }
    EXPECT_LE(running.MostClients(), 8) << row.name;
    EXPECT_TRUE(RunEventLoopUntil([&] { return running.Clients() == 1; }, StepLimitMs))
        << row.name << ": " << running.Clients();

    // The tracking program was never cut off and is still answered.
    const int answersAfter = tracking.Answers();
    EXPECT_TRUE(
        RunEventLoopUntil([&] { return tracking.Answers() >= answersAfter + 3; }, StepLimitMs))
        << row.name;
    EXPECT_TRUE(tracking.Connected()) << row.name;
    EXPECT_TRUE(tracking.OnlyPositions()) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Table, PositionBadClient, ::testing::ValuesIn(BadClients()));

} // namespace
