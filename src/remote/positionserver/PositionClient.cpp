#include "PositionClient.h"

#include "PositionReply.h"

#include <QTcpSocket>

namespace {

// What Qt reads from the network into the socket ahead of us: a few lines, so a client that
// sends a megabyte without a line end costs no more than this before it is found out.
constexpr qint64 ReadBufferBytes = 4 * 1024;

} // namespace

PositionClient::PositionClient(QTcpSocket* socket, const PositionLimits& limits,
                               PositionNow positionNow, QObject* parent)
    : QObject(parent), socket_(socket), limits_(limits), positionNow_(std::move(positionNow)),
      rate_(limits.commandsPerSecond), silence_(this) {
    socket_->setParent(this);
    socket_->setReadBufferSize(ReadBufferBytes);
    silence_.setSingleShot(true);
    silence_.setInterval(limits_.silence);
    connect(&silence_, &QTimer::timeout, this, &PositionClient::Close);
}

void PositionClient::Begin() {
    connect(socket_, &QTcpSocket::readyRead, this, &PositionClient::Read);
    connect(socket_, &QTcpSocket::disconnected, this, &PositionClient::Finish);
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        Finish();
        return;
    }
    silence_.start();
    Read();
}

void PositionClient::Close() {
    if (!gone_) {
        socket_->abort();
    }
    Finish();
}

void PositionClient::Read() {
    while (!closing_ && !gone_ && socket_->bytesAvailable() > 0) {
        const QByteArray bytes = socket_->read(ReadBufferBytes);
        silence_.start();
        lines_.Add(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        std::string line;
        for (;;) {
            const CommandLines::Next next = lines_.Take(line);
            if (next == CommandLines::Next::NoneYet) {
                break;
            }
            if (next == CommandLines::Next::TooLong || !Answer(line)) {
                Close();
                return;
            }
            if (closing_) {
                return;
            }
        }
    }
}

// False when the client is to be disconnected at once.
bool PositionClient::Answer(const std::string& line) {
    if (!rate_.Allow(CommandRate::Clock::now())) {
        return false;
    }
    emit CommandReceived(QByteArray(line.data(), static_cast<qsizetype>(line.size())));
    const ProtocolReply reply = ReplyTo(line, positionNow_());
    socket_->write(reply.text.data(), static_cast<qint64>(reply.text.size()));
    if (socket_->bytesToWrite() > static_cast<qint64>(limits_.maxUnsentBytes)) {
        return false;
    }
    if (reply.close) {
        // What was written still goes out; nothing more is read.
        closing_ = true;
        socket_->disconnectFromHost();
    }
    return true;
}

void PositionClient::Finish() {
    if (gone_) {
        return;
    }
    gone_ = true;
    silence_.stop();
    socket_->disconnect(this);
    emit Gone(this);
    deleteLater();
}
