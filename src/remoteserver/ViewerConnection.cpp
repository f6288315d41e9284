#include "ViewerConnection.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

ViewerConnection::ViewerConnection(QWebSocket* socket, const RemoteLimits& limits, QObject* parent)
    : QObject(parent), socket_(socket), limits_(limits) {
    socket_->setParent(this);
    socket_->setMaxAllowedIncomingFrameSize(limits_.maxViewerMessageBytes);
    socket_->setMaxAllowedIncomingMessageSize(limits_.maxViewerMessageBytes);
    connect(socket_, &QWebSocket::textMessageReceived, this, &ViewerConnection::Read);
    connect(socket_, &QWebSocket::binaryMessageReceived, this, &ViewerConnection::Heard);
    connect(socket_, &QWebSocket::pong, this, &ViewerConnection::Heard);
    connect(socket_, &QWebSocket::bytesWritten, this, &ViewerConnection::Flush);
    connect(socket_, &QWebSocket::disconnected, this, [this] {
        if (!gone_) {
            gone_ = true;
            emit Gone(this);
        }
    });
    sinceHeard_.start();
    // Three pings within the silence limit: a viewer is dropped only after it missed at least
    // two in a row.
    heartbeat_.setInterval(std::max<std::chrono::milliseconds>(limits_.viewerSilence / 3,
                                                               std::chrono::milliseconds(1)));
    connect(&heartbeat_, &QTimer::timeout, this, &ViewerConnection::Heartbeat);
    heartbeat_.start();
}

ViewerConnection::~ViewerConnection() {
    socket_->disconnect(this);
}

void ViewerConnection::Send(const QString& kind, const QString& text) {
    if (gone_) {
        return;
    }
    if (backlog_.Empty() &&
        socket_->bytesToWrite() < static_cast<qint64>(limits_.viewerWriteHighWater)) {
        socket_->sendTextMessage(text);
        return;
    }
    backlog_.Put(kind, text);
}

void ViewerConnection::Drop() {
    socket_->abort();
    if (!gone_) {
        gone_ = true;
        emit Gone(this);
    }
}

qint64 ViewerConnection::WaitingBytes() const {
    return socket_->bytesToWrite() + static_cast<qint64>(backlog_.Characters());
}

void ViewerConnection::Heard() {
    sinceHeard_.restart();
}

void ViewerConnection::Heartbeat() {
    // Our own messages stop at the high-water mark; far beyond it, the socket holds what the
    // WebSocket answered by itself (pongs to a viewer that pings and never reads).
    const bool overfull =
        socket_->bytesToWrite() > 4 * static_cast<qint64>(limits_.viewerWriteHighWater);
    if (sinceHeard_.elapsed() > limits_.viewerSilence.count() || overfull) {
        Drop();
        return;
    }
    socket_->ping();
}

void ViewerConnection::Flush() {
    while (!backlog_.Empty() && !gone_ &&
           socket_->bytesToWrite() < static_cast<qint64>(limits_.viewerWriteHighWater)) {
        socket_->sendTextMessage(backlog_.TakeOldest().text);
    }
}

void ViewerConnection::Read(const QString& message) {
    Heard();
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8());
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
