#pragma once

// Hostile clients of the remote view's server on the loopback, each in a thread of its own with
// plain POSIX sockets (so that no event loop of the test serves them), each bounded in
// connections and in time, and stopped when it goes out of scope. They may come from other
// loopback addresses (127.0.0.2, 127.0.0.3), as other machines on the network would.

#include <QByteArray>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A blocking TCP connection from the given loopback address to 127.0.0.1:port; -1 if it failed.
inline int ConnectFrom(const char* source, quint16 port, int receiveBuffer = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    if (receiveBuffer > 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A masked client frame (payloads below 126 bytes).
inline QByteArray MaskedFrame(unsigned char firstByte, const QByteArray& payload) {
    QByteArray frame;
    frame += char(firstByte);
    frame += char(0x80 | payload.size());
    const QByteArray mask = "\x5a\xa5\x3c\xc3";
    frame += mask;
    for (qsizetype i = 0; i < payload.size(); ++i) {
        frame += char(payload[i] ^ mask[i % 4]);
    }
    return frame;
}

// Runs an attack in its own thread until it is stopped, its time is up or it has made its
// connections.
class Attacker {
public:
    Attacker() = default;
    Attacker(const Attacker&) = delete;
    Attacker& operator=(const Attacker&) = delete;
    virtual ~Attacker() { Stop(); }

    void Stop() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    int Connections() const { return connections_; }

protected:
    template <typename F> void Run(F body) { thread_ = std::thread(body); }
    bool Going(std::chrono::steady_clock::time_point until) const {
        return !stop_ && std::chrono::steady_clock::now() < until;
    }

    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};

private:
    std::thread thread_;
};

// Holds `held` idle connections, spread over its addresses, and opens a new one whenever the
// server closes one (after its 408, or to make room), as a client without the link would to keep
// everyone else out.
class IdleHoarder : public Attacker {
public:
    IdleHoarder(std::vector<std::string> sources, quint16 port, int held,
                std::chrono::milliseconds limit, int maxConnections = 20000) {
        const auto until = std::chrono::steady_clock::now() + limit;
        Run([this, sources, port, held, until, maxConnections] {
            std::vector<int> fds(static_cast<std::size_t>(held), -1);
            std::size_t next = 0;
            while (Going(until) && connections_ < maxConnections) {
                for (int& fd : fds) {
                    if (fd < 0 && connections_ < maxConnections) {
                        fd = ConnectFrom(sources[next++ % sources.size()].c_str(), port);
                        ++connections_;
                    }
                }
                std::vector<pollfd> watched;
                for (int fd : fds) {
                    watched.push_back({fd, POLLIN, 0});
                }
                ::poll(watched.data(), watched.size(), 20);
                for (std::size_t i = 0; i < fds.size(); ++i) {
                    if (fds[i] >= 0 && (watched[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                        ::close(fds[i]); // answered (408) or closed: it goes, a new one comes
                        fds[i] = -1;
                    }
                }
            }
            for (int fd : fds) {
                if (fd >= 0) {
                    ::close(fd);
                }
            }
        });
    }
};

// A viewer with the link that sends 125-byte pings in batches of 262 kB and never reads what
// comes back; when the server drops it, it connects again.
class PingFlooder : public Attacker {
public:
    PingFlooder(const char* source, quint16 port, QByteArray token, std::chrono::milliseconds limit,
                int maxConnections = 50) {
        const auto until = std::chrono::steady_clock::now() + limit;
        Run([this, source, port, token, until, maxConnections] {
            QByteArray batch;
            const QByteArray ping = MaskedFrame(0x89, QByteArray(125, 'p'));
            while (batch.size() < 262 * 1024) {
                batch += ping;
            }
            const QByteArray request =
                "GET /" + token +
                "/socket HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                "Connection: Upgrade\r\nSec-WebSocket-Key: "
                "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
            while (Going(until) && connections_ < maxConnections) {
                const int fd = ConnectFrom(source, port, 4096);
                ++connections_;
                if (fd < 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    continue;
                }
                // A send that cannot go on returns within this, so that the time limit holds.
                timeval sendLimit{0, 200'000};
                ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
                bool open = ::send(fd, request.constData(), static_cast<size_t>(request.size()),
                                   MSG_NOSIGNAL) == request.size();
                while (open && Going(until)) {
                    qsizetype sent = 0;
                    while (open && sent < batch.size() && Going(until)) {
                        const ssize_t n =
                            ::send(fd, batch.constData() + sent,
                                   static_cast<size_t>(batch.size() - sent), MSG_NOSIGNAL);
                        if (n > 0) {
                            sent += n;
                        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK &&
                                   errno != EINTR) {
                            open = false; // dropped by the server
                        }
                    }
                }
                ::close(fd);
            }
        });
    }
};
