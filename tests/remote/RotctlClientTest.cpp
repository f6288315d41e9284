// The real client, Debian's rotctl (package libhamlib-utils, which scripts/install-deps
// installs), run as a station's operator runs it against a small server on the loopback that
// answers every line through the protocol module with a fixed position. It pins down what the
// client sends when it opens and closes, that it reads and prints the angles, that its own limit
// check lets a set_pos through to the server's refusal, and that the start-up exchange gives it
// nothing to warn about.

#include "CommandLines.h"
#include "ParsedCommand.h"
#include "PositionReply.h"
#include "QtPrinters.h"
#include "RotctlRunner.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

namespace {

// Serves the protocol on 127.0.0.1 with a fixed position, one connection after another, and
// keeps every line it received.
class FixedPositionServer {
public:
    explicit FixedPositionServer(const PositionState& position) : position_(position) {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { Accept(); });
        listening_ = server_.listen(QHostAddress::LocalHost, 0);
    }
    bool Listening() const { return listening_; }
    quint16 Port() const { return server_.serverPort(); }
    const QStringList& Received() const { return received_; }

private:
    void Accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            auto lines = std::make_shared<CommandLines>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket, lines] { Serve(*socket, *lines); });
        }
    }
    void Serve(QTcpSocket& socket, CommandLines& lines) {
        const QByteArray bytes = socket.readAll();
        lines.Add(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        std::string line;
        for (int i = 0; i < 1000; ++i) {
            const CommandLines::Next next = lines.Take(line);
            if (next == CommandLines::Next::TooLong) {
                socket.abort();
                return;
            }
            if (next == CommandLines::Next::NoneYet) {
                return;
            }
            received_ << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
            const ProtocolReply reply = ReplyTo(line, position_);
            socket.write(reply.text.data(), static_cast<qint64>(reply.text.size()));
            if (reply.close) {
                socket.disconnectFromHost();
                return;
            }
        }
    }

    PositionState position_;
    QTcpServer server_;
    bool listening_ = false;
    QStringList received_;
};

RotctlRun Rotctl(const FixedPositionServer& server, const QStringList& commands) {
    return RunRotctl(server.Port(), commands);
}

class RotctlClientTest : public ::testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_ROTCTL(); }

    // The client's own rounding of the served angles: 123.456789 and -5.125 (a tie, kept even).
    const PositionState pointing{123.456789, -5.125, true};
};

TEST_F(RotctlClientTest, ReadsAndPrintsTheServedAngles) {
    FixedPositionServer server(pointing);
    ASSERT_TRUE(server.Listening());
    const RotctlRun run = Rotctl(server, {QStringLiteral("p")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("123.46\n-5.12\n"));
    // At open the client asks for the state alone, at close it says q and reads nothing.
    EXPECT_EQ(server.Received(), (QStringList{QStringLiteral("\\dump_state"), QStringLiteral("p"),
                                              QStringLiteral("q")}));
}

// The client's messages for the error numbers; it reads the one line and prints no number.
TEST_F(RotctlClientTest, APositionNotKnownIsReportedAsAnError) {
    struct Case {
        const char* name;
        PositionState position;
        QString message;
    };
    const Case cases[] = {
        {"no cycle for 2 s",
         {123.456789, -5.125, false},
         QStringLiteral("Communication timed out")},
        {"0 pulses",
         {std::numeric_limits<double>::quiet_NaN(), -5.125, true},
         QStringLiteral("Invalid configuration")},
    };
    for (const Case& c : cases) {
        FixedPositionServer server(c.position);
        ASSERT_TRUE(server.Listening());
        const RotctlRun run = Rotctl(server, {QStringLiteral("p")});
        ASSERT_TRUE(run.finished) << c.name;
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_TRUE(run.out.contains(c.message)) << c.name << ": " << run.out.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("123.46"))) << c.name;
        EXPECT_EQ(server.Received().size(), 3) << c.name;
    }
}

TEST_F(RotctlClientTest, SetPositionReachesTheServerAndIsRefused) {
    FixedPositionServer server(pointing);
    ASSERT_TRUE(server.Listening());
    const RotctlRun run =
        Rotctl(server, {QStringLiteral("P"), QStringLiteral("10"), QStringLiteral("10")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Feature not available"))) << run.out.toStdString();
    ASSERT_EQ(server.Received().size(), 3) << server.Received().join('|').toStdString();
    const std::string sent = server.Received()[1].toStdString();
    const ParsedCommand parsed = ParseCommand(sent);
    ASSERT_TRUE(parsed.command) << sent;
    EXPECT_EQ(parsed.command->longName, "set_pos") << sent;
    ASSERT_EQ(parsed.arguments.size(), 2u) << sent;
    EXPECT_EQ(std::stod(std::string(parsed.arguments[0])), 10.0) << sent;
    EXPECT_EQ(std::stod(std::string(parsed.arguments[1])), 10.0) << sent;
}

// The announced limits are the edges the client checks against: the widest positions pass to
// the server's refusal, one degree beyond is stopped by the client itself.
TEST_F(RotctlClientTest, TheAnnouncedLimitsAreWhatTheClientChecks) {
    FixedPositionServer server(pointing);
    ASSERT_TRUE(server.Listening());
    const RotctlRun run =
        Rotctl(server, {QStringLiteral("P"), QStringLiteral("540"), QStringLiteral("210"),
                        QStringLiteral("P"), QStringLiteral("-180"), QStringLiteral("-20"),
                        QStringLiteral("P"), QStringLiteral("541"), QStringLiteral("0")});
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Invalid parameter"))) << run.out.toStdString();
    QStringList sets;
    for (const QString& line : server.Received()) {
        if (line.startsWith(QLatin1Char('P'))) {
            sets << line.section(QLatin1Char(' '), 1).simplified();
        }
    }
    ASSERT_EQ(sets.size(), 2) << server.Received().join('|').toStdString();
    EXPECT_EQ(sets[0].split(' ')[0].toDouble(), 540.0);
    EXPECT_EQ(sets[0].split(' ')[1].toDouble(), 210.0);
    EXPECT_EQ(sets[1].split(' ')[0].toDouble(), -180.0);
    EXPECT_EQ(sets[1].split(' ')[1].toDouble(), -20.0);
}

// At its warning level (-vvv) the client says on stderr what it found odd in the start-up
// exchange, such as a setting it does not know.
TEST_F(RotctlClientTest, TheStartUpExchangeLeavesNoWarnings) {
    FixedPositionServer server(pointing);
    ASSERT_TRUE(server.Listening());
    const RotctlRun run = Rotctl(server, {QStringLiteral("-vvv"), QStringLiteral("p")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QString()) << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("123.46\n-5.12\n"))) << run.out.toStdString();
}

} // namespace
