/*
 * Accepts TCP clients, shares a limited number of places among their addresses and reports by
 * signals. A new socket is either dropped or wrapped in a PositionClient, which fetches the angles
 * through a function that reads latest_. clients_ is the record of who counts as connected, so
 * Stop and MakeRoomFor take a client out of it before closing it.
 */
#include "PositionServer.h"

#include "PositionClient.h"

#include <QTcpServer>
#include <QTcpSocket>

PositionServer::PositionServer(PositionLimits limits, QObject* parent)
    : QObject(parent), limits_(limits), tcp_(new QTcpServer(this)), clients_(limits.maxClients),
      commandReport_(this) {
    connect(tcp_, &QTcpServer::newConnection, this, &PositionServer::Accept);
    commandReport_.setSingleShot(true);
    commandReport_.setInterval(CommandReportInterval);
    connect(&commandReport_, &QTimer::timeout, this,
            [this] { emit CommandReceived(lastCommand_); });
}

PositionServer::~PositionServer() {
    Stop();
}

bool PositionServer::Running() const {
    return tcp_->isListening();
}

void PositionServer::Start(const ListenSettings& settings) {
    // A start while listening is a restart: the old clients go and Stopped is emitted before the
    // new Listening or StartFailed.
    Stop();
    if (!tcp_->listen(settings.address, settings.port)) {
        emit StartFailed(ProblemOf(tcp_->serverError()), tcp_->errorString());
        return;
    }
    // The port is read back from the socket because a request for port 0 lets the system choose
    // one.
    emit Listening({settings.address, tcp_->serverPort()});
}

void PositionServer::Stop() {
    const bool wasRunning = tcp_->isListening();
    tcp_->close();
    // Taken out first: what a closed client reports on its way out finds nothing left.
    const std::vector<PositionClient*> clients = clients_.ReleaseAll();
    for (PositionClient* c : clients) {
        c->Close();
    }
    if (!clients.empty()) {
        emit ClientCountChanged(0);
    }
    if (wasRunning) {
        emit Stopped();
    }
}

void PositionServer::Take(const ShownCycle& shown) {
    latest_.Take(shown);
}

void PositionServer::Accept() {
    while (QTcpSocket* socket = tcp_->nextPendingConnection()) {
        const QHostAddress peer = socket->peerAddress();
        if (!MakeRoomFor(peer)) {
            socket->abort();
            // The socket is a child of tcp_ and would otherwise stay in memory as long as the
            // server does.
            socket->deleteLater();
            continue;
        }
        auto* c = new PositionClient(
            socket, limits_, [this] { return latest_.At(std::chrono::steady_clock::now()); }, this);
        clients_.Take(c, peer);
        connect(c, &PositionClient::Gone, this, &PositionServer::ClientGone);
        connect(c, &PositionClient::CommandReceived, this, &PositionServer::NoteCommand);
        emit ClientCountChanged(clients_.Taken());
        // Begin comes last, so that whatever the client signals from then on finds its place taken
        // and its signals connected.
        c->Begin();
    }
}

// With all places taken, an address holding 2 against a fullest of 4 gets one (3 < 4), leaving
// both at 3; an address holding 3 is refused (4 >= 4).
bool PositionServer::MakeRoomFor(const QHostAddress& peer) {
    if (!clients_.Full()) {
        return true;
    }
    // Only an address that would still hold fewer places than the fullest one takes a place
    // from it: one PC cannot keep another out, and clients of one PC never push each other out.
    if (clients_.HeldBy(peer) + 1 >= clients_.MostHeld()) {
        return false;
    }
    if (PositionClient* oldest = clients_.ReleaseOldestOfFullest()) {
        oldest->Close();
    }
    return true;
}

void PositionServer::NoteCommand(const QByteArray& line) {
    lastCommand_ = line;
    // A running timer is not restarted, so a steady stream of lines cannot put the report off:
    // lines at 0, 100 and 200 ms give one report at 250 ms, with the third line.
    if (!commandReport_.isActive()) {
        commandReport_.start();
    }
}

void PositionServer::ClientGone(PositionClient* client) {
    if (clients_.Release(client)) {
        emit ClientCountChanged(clients_.Taken());
    }
}
