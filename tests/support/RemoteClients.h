#pragma once

// Clients for the remote view's server on the loopback: a plain HTTP exchange, a WebSocket
// viewer that collects what it gets, and a raw socket that completes the WebSocket handshake
// and then never reads or answers. Every wait is bounded by a time limit.

#include "EventLoopWait.h"
#include "RemoteHost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QWebSocket>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

// What came back on a connection, and how it ended.
struct HttpReply {
    QByteArray bytes;
    bool closed = false;    // the server closed (or reset) the connection
    qint64 closedAfter = 0; // ms from connecting

    int Status() const {
        if (!bytes.startsWith("HTTP/1.1 ")) {
            return 0;
        }
        return bytes.mid(9, 3).toInt();
    }
    QByteArray Head() const {
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        return end < 0 ? bytes : bytes.first(end + 2);
    }
    QByteArray Body() const {
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        return end < 0 ? QByteArray() : bytes.mid(end + 4);
    }
    // The value of a header, or a null array when it is missing.
    QByteArray Header(const QByteArray& name) const {
        for (const QByteArray& line : Head().split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.first(colon).trimmed().toLower() == name.toLower()) {
                return line.mid(colon + 1).trimmed();
            }
        }
        return {};
    }
};

// Sends the chunks, waiting pauseMs between them, and collects the reply until the server
// closes or waitMs from connecting have passed.
inline HttpReply Exchange(quint16 port, const QList<QByteArray>& chunks, int waitMs = 5000,
                          int pauseMs = 0) {
    QTcpSocket socket;
    HttpReply reply;
    QElapsedTimer clock;
    clock.start();
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000)) {
        reply.closed = true;
        return reply;
    }
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { reply.bytes += socket.readAll(); });
    const auto ended = [&] {
        if (!reply.closed && socket.state() == QAbstractSocket::UnconnectedState) {
            reply.closed = true;
            reply.closedAfter = clock.elapsed();
        }
        return reply.closed;
    };
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { ended(); });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&] {
        reply.bytes += socket.readAll();
        if (!reply.closed) {
            reply.closed = true;
            reply.closedAfter = clock.elapsed();
        }
    });
    for (const QByteArray& chunk : chunks) {
        if (reply.closed) {
            break;
        }
        socket.write(chunk);
        if (pauseMs > 0) {
            RunEventLoopUntil([&] { return reply.closed; }, pauseMs);
        }
    }
    RunEventLoopUntil([&] { return ended() || clock.elapsed() > waitMs; }, waitMs + 100);
    reply.bytes += socket.readAll();
    return reply;
}

inline HttpReply Get(quint16 port, const QByteArray& target, const QByteArray& extra = {}) {
    return Exchange(port, {"GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n"});
}

// The headers of a WebSocket upgrade with a well-formed key.
inline QByteArray UpgradeHeaders() {
    return "Upgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
}

// A browser's page: a WebSocket that answers pings by itself and keeps every message.
class TestViewer {
public:
    explicit TestViewer(const QUrl& url) {
        QObject::connect(&socket_, &QWebSocket::textMessageReceived,
                         [this](const QString& m) { messages.append(m); });
        socket_.open(url);
    }
    bool WaitConnected(int ms = 5000) {
        return RunEventLoopUntil([&] { return Connected(); }, ms);
    }
    bool WaitClosed(int ms = 5000) {
        return RunEventLoopUntil(
            [&] { return socket_.state() == QAbstractSocket::UnconnectedState; }, ms);
    }
    bool WaitFor(const QString& message, int ms = 5000) {
        return RunEventLoopUntil([&] { return messages.contains(message); }, ms);
    }
    bool Connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    QWebSocket& Socket() { return socket_; }

    QStringList messages;

private:
    QWebSocket socket_;
};

// A viewer that completes the WebSocket handshake and then neither reads nor answers: its
// receive buffer is kept small, so the server's writes back up soon. A plain POSIX socket, so
// that no event loop reads for it.
class DeafViewer {
public:
    DeafViewer(quint16 port, const QByteArray& token) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int small = 4096;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        const QByteArray request =
            "GET /" + token + "/socket HTTP/1.1\r\nHost: 127.0.0.1\r\n" + UpgradeHeaders() + "\r\n";
        if (connected_) {
            connected_ = ::send(fd_, request.constData(), static_cast<size_t>(request.size()),
                                MSG_NOSIGNAL) == request.size();
        }
    }
    ~DeafViewer() { ::close(fd_); }
    DeafViewer(const DeafViewer&) = delete;
    DeafViewer& operator=(const DeafViewer&) = delete;
    bool Sent() const { return connected_; }

    // Sends one masked frame (opcode 0x9 ping, 0x1 text); false once the server has closed.
    bool SendFrame(unsigned char opcode, const QByteArray& payload) {
        QByteArray frame;
        frame += char(0x80 | opcode);
        frame += char(0x80 | payload.size()); // payloads below 126 bytes only
        const QByteArray mask = "\x5a\xa5\x3c\xc3";
        frame += mask;
        for (qsizetype i = 0; i < payload.size(); ++i) {
            frame += char(payload[i] ^ mask[i % 4]);
        }
        return ::send(fd_, frame.constData(), static_cast<size_t>(frame.size()), MSG_NOSIGNAL) ==
               frame.size();
    }
    // A send that cannot go on within this time fails, so that no test waits for ever.
    void LimitSendTime(int seconds) {
        timeval limit{seconds, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// The process's open file handles now.
inline int OpenHandles() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// What the server holds now, as it reports it.
inline ServerCounts CountsOf(RemoteHost& host) {
    std::optional<ServerCounts> counts;
    const auto connection = QObject::connect(&host, &RemoteHost::CountsReported,
                                             [&](const ServerCounts& c) { counts = c; });
    host.RequestCounts();
    RunEventLoopUntil([&] { return counts.has_value(); }, 5000);
    QObject::disconnect(connection);
    ServerCounts none;
    none.viewers = -1;
    return counts.value_or(none);
}
