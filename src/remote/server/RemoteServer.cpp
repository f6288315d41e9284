/*
 * Listens for browsers and takes each connection from request to viewer. Accept gives a new socket
 * to a RequestConnection, which holds a place in waiting_ while it is routed with what Context
 * returns; an upgrade hands the socket to TakeViewer, which puts a ViewerConnection in viewers_.
 * Publish sends to those viewers, and their actions come back through PassAction at a limited
 * rate. A token that is not empty is what marks the server as running. Stop clears the token and
 * both sets of connections, but kept_ and the totals outlive it.
 */
#include "RemoteServer.h"

#include "AccessToken.h"
#include "ListenAddresses.h"
#include "RequestConnection.h"
#include "ViewerConnection.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <utility>

RemoteServer::RemoteServer(PageContent page, RemoteLimits limits, QObject* parent)
    : QObject(parent), page_(std::move(page)), limits_(limits), tcp_(new QTcpServer(this)),
      waiting_(limits.maxWaitingRequests), actionTimer_(this) {
    connect(tcp_, &QTcpServer::newConnection, this, &RemoteServer::Accept);
    actionTimer_.setSingleShot(true);
    connect(&actionTimer_, &QTimer::timeout, this, &RemoteServer::PassWaitingAction);
}

RemoteServer::~RemoteServer() {
    Stop();
}

void RemoteServer::Start(const ListenSettings& settings) {
    // A start while running is a restart: the old viewers are dropped and Stopped is emitted
    // before Listening or StartFailed.
    Stop();
    if (!tcp_->listen(settings.address, settings.port)) {
        emit StartFailed(ProblemOf(tcp_->serverError()), tcp_->errorString());
        return;
    }
    // Made only once listening has worked, so Running() stays false after a failed start.
    token_ = NewAccessToken();
    // The port is asked of the socket, because with port 0 in the settings the system picks one.
    const ListeningAt at{settings.address, tcp_->serverPort(), token_};
    socketSource_ = SocketSourceOf(at);
    pageOrigin_ = PageOriginOf(at);
    emit Listening(at);
}

void RemoteServer::Stop() {
    // Noted before the token is cleared, so that stopping a server that is off emits no Stopped.
    const bool wasRunning = Running() || tcp_->isListening();
    tcp_->close();
    token_.clear();
    // Taken out first: what a closed connection reports on its way out finds nothing left.
    for (RequestConnection* c : waiting_.ReleaseAll()) {
        c->Abort();
    }
    const std::vector<ViewerConnection*> viewers = std::exchange(viewers_, {});
    for (ViewerConnection* v : viewers) {
        v->Drop();
    }
    // An action still waiting must not reach the program after the stop. sinceAction_ runs on, so
    // the interval also holds across a restart.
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
        // Replaced in place, so new viewers get the kinds in the order each was first kept.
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
    c.waitingRequests = waiting_.Taken();
    c.waitingClosedForRoom = waitingClosedForRoom_;
    // Viewers that left count too: 3 drops from those gone, with 2 and 0 from the two present,
    // make 5.
    c.droppedMessages = droppedByGoneViewers_;
    for (const ViewerConnection* v : viewers_) {
        c.largestViewerWaitingBytes = std::max(c.largestViewerWaitingBytes, v->WaitingBytes());
        c.droppedMessages += v->DroppedMessages();
    }
    return c;
}

// Built afresh for each request, so the answer uses the token and the viewer count of that moment.
RouteContext RemoteServer::Context() {
    return {token_, &page_, ViewersFull(), socketSource_, pageOrigin_};
}

bool RemoteServer::ViewersFull() {
    return static_cast<int>(viewers_.size()) >= limits_.maxViewers;
}

void RemoteServer::Accept() {
    while (QTcpSocket* socket = tcp_->nextPendingConnection()) {
        if (waiting_.Full()) {
            MakeRoom();
        }
        const QHostAddress peer = socket->peerAddress();
        auto* c = new RequestConnection(
            socket, limits_,
            [this](const RequestHead& head) { return RouteRequest(head, Context()); },
            [this](int status) { return RefusalRoute(status, Context()); }, this);
        waiting_.Take(c, peer);
        connect(c, &RequestConnection::UpgradeReady, this, &RemoteServer::TakeViewer);
        // Finished also follows an upgrade, so the place is freed once TakeViewer has had the
        // socket.
        connect(c, &RequestConnection::Finished, this, [this, c] { waiting_.Release(c); });
        // Comes last because Begin reads what has already arrived and may finish the connection at
        // once, which needs the place taken and both signals connected.
        c->Begin();
    }
}

void RemoteServer::MakeRoom() {
    if (RequestConnection* c = waiting_.ReleaseOldestOfFullest()) {
        ++waitingClosedForRoom_;
        c->Abort();
    }
}

void RemoteServer::TakeViewer(QTcpSocket* socket) {
    if (!Running() || ViewersFull()) {
        // The socket arrives without a parent, so it has to be deleted here. deleteLater is used
        // because this may run inside one of the socket's own signals.
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto* v = new ViewerConnection(socket, limits_, this);
    connect(v, &ViewerConnection::Gone, this, &RemoteServer::ViewerGone);
    connect(v, &ViewerConnection::ActionAsked, this, &RemoteServer::PassAction);
    viewers_.push_back(v);
    for (const RemoteMessage& m : kept_) {
        v->Send(m.kind, m.text);
    }
    // Reported before Begin, so that the viewer's arrival is told before anything it does.
    emit ViewerCountChanged(static_cast<int>(viewers_.size()));
    v->Begin();
}

void RemoteServer::ViewerGone(ViewerConnection* viewer) {
    // Added before the search below, so that the drops of viewers removed by a stop are counted as
    // well.
    droppedByGoneViewers_ += viewer->DroppedMessages();
    viewer->deleteLater();
    const auto it = std::find(viewers_.begin(), viewers_.end(), viewer);
    if (it == viewers_.end()) {
        return; // dropped by a stop, which reports the count itself
    }
    viewers_.erase(it);
    emit ViewerCountChanged(static_cast<int>(viewers_.size()));
}

// With an interval of 100 ms, an action at 0 passes at once, one at 30 waits with the timer set to
// 70, and one at 60 takes its place without restarting the timer. The newest then passes at about
// 100.
void RemoteServer::PassAction(RemoteAction action) {
    if (!sinceAction_.isValid() || sinceAction_.hasExpired(limits_.actionInterval.count())) {
        sinceAction_.start();
        emit ActionRequested(action);
        return;
    }
    waitingAction_ = action;
    if (!actionTimer_.isActive()) {
        // The clock moves on between the check above and this reading, so the remainder could fall
        // below zero.
        actionTimer_.start(
            std::max<qint64>(0, limits_.actionInterval.count() - sinceAction_.elapsed()));
    }
}

void RemoteServer::PassWaitingAction() {
    if (waitingAction_) {
        const RemoteAction action = *waitingAction_;
        waitingAction_.reset();
        // The next interval counts from this pass, not from when the action was asked for.
        sinceAction_.start();
        emit ActionRequested(action);
    }
}
