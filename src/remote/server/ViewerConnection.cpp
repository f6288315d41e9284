#include "ViewerConnection.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <algorithm>

namespace {

// How long a closing viewer has to take the close frame before it is cut off.
constexpr std::chrono::milliseconds CloseTime{1000};

} // namespace

ViewerConnection::ViewerConnection(QTcpSocket* socket, const RemoteLimits& limits, QObject* parent)
    : QObject(parent), socket_(socket), limits_(limits), reader_(limits.maxViewerMessageBytes) {
    socket_->setParent(this);
    // Qt reads no more from the network than this into the socket; while the viewer is not
    // read, the kernel holds it back. A whole frame always fits.
    socket_->setReadBufferSize(std::max<qint64>(4096, 2 * reader_.LargestFrame()));
    sinceHeard_.start();
    // Three pings within the silence limit: a viewer is dropped only after it missed at least
    // two in a row.
    heartbeat_.setInterval(std::max<std::chrono::milliseconds>(limits_.viewerSilence / 3,
                                                               std::chrono::milliseconds(1)));
    connect(&heartbeat_, &QTimer::timeout, this, &ViewerConnection::Heartbeat);
    silence_.setSingleShot(true);
    connect(&silence_, &QTimer::timeout, this, &ViewerConnection::SilenceCheck);
    closing_.setSingleShot(true);
    closing_.setInterval(CloseTime);
    connect(&closing_, &QTimer::timeout, this, &ViewerConnection::Drop);
}

ViewerConnection::~ViewerConnection() {
    socket_->disconnect(this);
}

void ViewerConnection::Begin() {
    connect(socket_, &QTcpSocket::readyRead, this, &ViewerConnection::Read);
    connect(socket_, &QTcpSocket::bytesWritten, this, &ViewerConnection::Written);
    connect(socket_, &QTcpSocket::disconnected, this, &ViewerConnection::Finish);
    heartbeat_.start();
    silence_.start(limits_.viewerSilence);
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        Finish();
        return;
    }
    Read();
}

bool ViewerConnection::WriteSideFull() const {
    return socket_->bytesToWrite() >= static_cast<qint64>(limits_.viewerWriteHighWater);
}

void ViewerConnection::Send(const QString& kind, const QString& text) {
    if (gone_ || closed_) {
        return;
    }
    if (backlog_.Empty() && !WriteSideFull()) {
        socket_->write(ServerFrame(WebSocketOpcode::Text, text.toUtf8()));
        return;
    }
    backlog_.Put(kind, text);
}

void ViewerConnection::Drop() {
    socket_->abort();
    Finish();
}

qint64 ViewerConnection::WaitingBytes() const {
    return socket_->bytesToWrite() + static_cast<qint64>(backlog_.Characters());
}

void ViewerConnection::Read() {
    // Nothing is read while the write side is full: bytesWritten brings us back.
    while (!gone_ && !closed_ && !WriteSideFull()) {
        const QByteArray seen = socket_->peek(socket_->bytesAvailable());
        const ClientFrameReader::Step step = reader_.Next(seen);
        if (step.event.kind == ClientEvent::Kind::Violation) {
            Close(step.event.code);
            return;
        }
        if (step.taken == 0) {
            return; // the rest of the frame has not come yet
        }
        socket_->skip(step.taken);
        Heard();
        Take(step.event);
    }
}

void ViewerConnection::Take(const ClientEvent& event) {
    switch (event.kind) {
    case ClientEvent::Kind::Text:
        Act(event.payload);
        return;
    case ClientEvent::Kind::Ping:
        socket_->write(ServerFrame(WebSocketOpcode::Pong, event.payload));
        return;
    case ClientEvent::Kind::Close:
        Close(WebSocketClose::Normal);
        return;
    case ClientEvent::Kind::Fragment:
    case ClientEvent::Kind::Binary:
    case ClientEvent::Kind::Pong:
    case ClientEvent::Kind::Violation:
        return;
    }
}

void ViewerConnection::Act(const QByteArray& message) {
    const QJsonDocument doc = QJsonDocument::fromJson(message);
    if (!doc.isObject() || doc.object().size() != 1) {
        return;
    }
    const QJsonValue action = doc.object().value(QLatin1String("action"));
    if (action == QLatin1String("start")) {
        emit ActionAsked(RemoteAction::StartWiggleTest);
    } else if (action == QLatin1String("stop")) {
        emit ActionAsked(RemoteAction::StopWiggleTest);
    }
}

void ViewerConnection::Written() {
    while (!backlog_.Empty() && !gone_ && !closed_ && !WriteSideFull()) {
        socket_->write(ServerFrame(WebSocketOpcode::Text, backlog_.TakeOldest().text.toUtf8()));
    }
    // What waited to be read while the write side was full.
    if (!WriteSideFull() && socket_->bytesAvailable() > 0) {
        Read();
    }
}

void ViewerConnection::Heard() {
    sinceHeard_.restart();
}

void ViewerConnection::SilenceCheck() {
    if (gone_) {
        return;
    }
    const qint64 left = limits_.viewerSilence.count() - sinceHeard_.elapsed();
    if (left <= 0) {
        Drop();
        return;
    }
    silence_.start(std::chrono::milliseconds(left));
}

void ViewerConnection::Heartbeat() {
    if (!gone_ && !closed_ && !WriteSideFull()) {
        socket_->write(ServerFrame(WebSocketOpcode::Ping, {}));
    }
}

void ViewerConnection::Close(quint16 code) {
    if (closed_ || gone_) {
        return;
    }
    closed_ = true;
    heartbeat_.stop();
    socket_->write(CloseFrame(code));
    closing_.start();
    // Closes once what is written is out; disconnected then finishes.
    socket_->disconnectFromHost();
}

void ViewerConnection::Finish() {
    if (gone_) {
        return;
    }
    gone_ = true;
    heartbeat_.stop();
    silence_.stop();
    closing_.stop();
    emit Gone(this);
}
