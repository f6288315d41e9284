#include "RemoteServer.h"

#include "AccessToken.h"
#include "ListenAddresses.h"
#include "RequestConnection.h"
#include "ViewerConnection.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <utility>

namespace {

StartProblem ProblemOf(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::AddressInUseError:
        return StartProblem::PortInUse;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return StartProblem::AddressNotAvailable;
    case QAbstractSocket::SocketAccessError:
        return StartProblem::NotPermitted;
    default:
        return StartProblem::Other;
    }
}

} // namespace

RemoteServer::RemoteServer(PageContent page, RemoteLimits limits, QObject* parent)
    : QObject(parent), page_(std::move(page)), limits_(limits), tcp_(new QTcpServer(this)),
      sockets_(new QWebSocketServer(QString(), QWebSocketServer::NonSecureMode, this)),
      actionTimer_(this) {
    connect(tcp_, &QTcpServer::newConnection, this, &RemoteServer::Accept);
    connect(sockets_, &QWebSocketServer::newConnection, this, &RemoteServer::TakeViewers);
    sockets_->setHandshakeTimeout(limits_.requestTime);
    actionTimer_.setSingleShot(true);
    connect(&actionTimer_, &QTimer::timeout, this, &RemoteServer::PassWaitingAction);
}

RemoteServer::~RemoteServer() {
    Stop();
}

void RemoteServer::Start(const ListenSettings& settings) {
    Stop();
    if (!tcp_->listen(settings.address, settings.port)) {
        emit StartFailed(ProblemOf(tcp_->serverError()), tcp_->errorString());
        return;
    }
    token_ = NewAccessToken();
    const ListeningAt at{settings.address, tcp_->serverPort(), token_};
    socketOrigin_ = SocketOriginOf(at);
    emit Listening(at);
}

void RemoteServer::Stop() {
    const bool wasRunning = Running() || tcp_->isListening();
    tcp_->close();
    token_.clear();
    // Taken out first: what a closed connection reports on its way out finds nothing left.
    for (RequestConnection* c : std::exchange(waiting_, {})) {
        c->Abort();
    }
    const std::vector<ViewerConnection*> viewers = std::exchange(viewers_, {});
    for (ViewerConnection* v : viewers) {
        v->Drop();
    }
    for (HandedOver& h : std::exchange(handedOver_, {})) {
        if (h.socket) {
            h.socket->abort();
            h.socket->deleteLater();
        }
    }
    waitingAction_.reset();
    actionTimer_.stop();
    if (!viewers.empty()) {
        emit ViewerCountChanged(0);
    }
    if (wasRunning) {
        emit Stopped();
    }
}

void RemoteServer::Publish(const RemoteMessage& message) {
    if (message.keep) {
        const auto same = std::find_if(kept_.begin(), kept_.end(), [&](const RemoteMessage& m) {
            return m.kind == message.kind;
        });
        if (same != kept_.end()) {
            *same = message;
        } else {
            kept_.push_back(message);
        }
    }
    for (ViewerConnection* v : viewers_) {
        v->Send(message.kind, message.text);
    }
}

ServerCounts RemoteServer::Counts() const {
    ServerCounts c;
    c.viewers = static_cast<int>(viewers_.size());
    c.waitingRequests = static_cast<int>(waiting_.size());
    c.droppedMessages = droppedByGoneViewers_;
    for (const ViewerConnection* v : viewers_) {
        c.largestViewerWaitingBytes = std::max(c.largestViewerWaitingBytes, v->WaitingBytes());
        c.droppedMessages += v->DroppedMessages();
    }
    return c;
}

RouteContext RemoteServer::Context() {
    return {token_, &page_, ViewersFull(), socketOrigin_};
}

bool RemoteServer::ViewersFull() {
    // A handshake that neither succeeded nor closed within its time holds no place any more.
    for (HandedOver& h : handedOver_) {
        if (h.socket && h.since.hasExpired(limits_.requestTime.count())) {
            h.socket->abort();
            h.socket->deleteLater();
            h.socket = nullptr;
        }
    }
    std::erase_if(handedOver_, [](const HandedOver& h) { return h.socket.isNull(); });
    return static_cast<int>(viewers_.size() + handedOver_.size()) >= limits_.maxViewers;
}

void RemoteServer::Accept() {
    while (QTcpSocket* socket = tcp_->nextPendingConnection()) {
        if (static_cast<int>(waiting_.size()) >= limits_.maxWaitingRequests) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* c = new RequestConnection(
            socket, limits_,
            [this](const RequestHead& head) { return RouteRequest(head, Context()); },
            [this](int status) { return RefusalRoute(status, Context()); }, this);
        waiting_.push_back(c);
        connect(c, &RequestConnection::UpgradeReady, this, &RemoteServer::HandOver);
        connect(c, &RequestConnection::Finished, this, [this, c] {
            waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), c), waiting_.end());
        });
        c->Begin();
    }
}

void RemoteServer::HandOver(QTcpSocket* socket) {
    // Until the WebSocket server has made a viewer of it, the socket is this server's to close:
    // a handshake that fails leaves it closed but not deleted. Once it is a viewer's, its
    // WebSocket owns and deletes it.
    QElapsedTimer since;
    since.start();
    handedOver_.push_back({socket, since});
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        const auto it = std::find_if(handedOver_.begin(), handedOver_.end(),
                                     [&](const HandedOver& h) { return h.socket == socket; });
        if (it != handedOver_.end()) {
            handedOver_.erase(it);
            socket->deleteLater();
        }
    });
    sockets_->handleConnection(socket);
}

void RemoteServer::TakeViewers() {
    while (QWebSocket* socket = sockets_->nextPendingConnection()) {
        // The WebSocket is made from one of the sockets handed over, the one with its peer.
        std::erase_if(handedOver_, [&](const HandedOver& h) {
            return h.socket && h.socket->peerPort() == socket->peerPort() &&
                   h.socket->peerAddress() == socket->peerAddress();
        });
        if (!Running() || static_cast<int>(viewers_.size()) >= limits_.maxViewers) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* v = new ViewerConnection(socket, limits_, this);
        connect(v, &ViewerConnection::Gone, this, &RemoteServer::ViewerGone);
        connect(v, &ViewerConnection::ActionAsked, this, &RemoteServer::PassAction);
        viewers_.push_back(v);
        for (const RemoteMessage& m : kept_) {
            v->Send(m.kind, m.text);
        }
        emit ViewerCountChanged(static_cast<int>(viewers_.size()));
    }
}

void RemoteServer::ViewerGone(ViewerConnection* viewer) {
    droppedByGoneViewers_ += viewer->DroppedMessages();
    viewer->deleteLater();
    const auto it = std::find(viewers_.begin(), viewers_.end(), viewer);
    if (it == viewers_.end()) {
        return; // dropped by a stop, which reports the count itself
    }
    viewers_.erase(it);
    emit ViewerCountChanged(static_cast<int>(viewers_.size()));
}

void RemoteServer::PassAction(RemoteAction action) {
    if (!sinceAction_.isValid() || sinceAction_.hasExpired(limits_.actionInterval.count())) {
        sinceAction_.start();
        emit ActionRequested(action);
        return;
    }
    waitingAction_ = action;
    if (!actionTimer_.isActive()) {
        actionTimer_.start(
            std::max<qint64>(0, limits_.actionInterval.count() - sinceAction_.elapsed()));
    }
}

void RemoteServer::PassWaitingAction() {
    if (waitingAction_) {
        const RemoteAction action = *waitingAction_;
        waitingAction_.reset();
        sinceAction_.start();
        emit ActionRequested(action);
    }
}
