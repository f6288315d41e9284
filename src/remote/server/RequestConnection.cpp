#include "RequestConnection.h"

#include <QTcpSocket>

RequestConnection::RequestConnection(QTcpSocket* socket, const RemoteLimits& limits, Router router,
                                     Refusal refusal, QObject* parent)
    : QObject(parent), socket_(socket), limits_(limits), router_(std::move(router)),
      refusal_(std::move(refusal)) {
    socket_->setParent(this);
    // Qt reads no more from the network than this into the socket: a head that does not end
    // within it is refused, so nothing more is ever needed.
    socket_->setReadBufferSize(static_cast<qint64>(limits_.maxRequestHeadBytes));
    deadline_.setSingleShot(true);
    deadline_.setInterval(limits_.requestTime);
    connect(&deadline_, &QTimer::timeout, this, &RequestConnection::TimeUp);
}

void RequestConnection::Begin() {
    connect(socket_, &QTcpSocket::readyRead, this, &RequestConnection::Read);
    connect(socket_, &QTcpSocket::disconnected, this, &RequestConnection::Finish);
    deadline_.start();
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        Finish();
        return;
    }
    Read();
}

void RequestConnection::Abort() {
    if (socket_) {
        socket_->abort();
    }
    Finish();
}

void RequestConnection::Read() {
    if (answering_ || finished_) {
        return;
    }
    // Peeked, not read: on an upgrade the WebSocket server reads the request itself.
    const QByteArray seen = socket_->peek(static_cast<qint64>(limits_.maxRequestHeadBytes));
    const HeadParse parse = ParseRequestHead(seen, limits_.maxRequestHeadBytes);
    switch (parse.status) {
    case HeadStatus::Incomplete:
        return;
    case HeadStatus::TooLarge:
        Answer(refusal_(431));
        return;
    case HeadStatus::Malformed:
        Answer(refusal_(400));
        return;
    case HeadStatus::Complete:
        Answer(router_(parse.head), parse.headSize);
        return;
    }
}

void RequestConnection::Answer(const Route& route, qsizetype headSize) {
    if (route.kind == Route::Kind::Upgrade) {
        deadline_.stop();
        socket_->disconnect(this);
        // The head is taken; what the viewer sent after it (its first frames) stays unread.
        socket_->skip(headSize);
        socket_->write(route.response);
        QTcpSocket* socket = socket_;
        socket_ = nullptr;
        socket->setParent(nullptr);
        emit UpgradeReady(socket);
        Finish();
        return;
    }
    answering_ = true;
    deadline_.start();
    socket_->write(route.response);
    // Closes once the answer is written; what the peer sent beyond the head is never read.
    socket_->disconnectFromHost();
}

void RequestConnection::TimeUp() {
    if (answering_) {
        Abort();
        return;
    }
    Answer(refusal_(408));
}

void RequestConnection::Finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    deadline_.stop();
    if (socket_) {
        socket_->disconnect(this);
    }
    emit Finished();
    deleteLater();
}
