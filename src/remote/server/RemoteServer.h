#pragma once

#include "ConnectionPlaces.h"
#include "PageContent.h"
#include "RemoteLimits.h"
#include "RemoteMessage.h"
#include "RequestRoute.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class RequestConnection;
class ViewerConnection;

// The remote view's server: serves the page's files to requests that carry this start's token,
// upgrades the page's WebSocket and sends every viewer the messages it is given. Off until
// started; each start makes a new token. It knows nothing of what the messages say.
//
// The places for connections still sending their request are shared by the addresses they come
// from: once all are taken, a new connection takes the place of the oldest waiting one of the
// address that holds the most, so that whoever holds many idle connections gives up its own,
// and a browser from another address (a phone with the link) is always served.
// Lives in its own thread (RemoteHost); every function runs there.
class RemoteServer : public QObject {
    Q_OBJECT
public:
    explicit RemoteServer(PageContent page, RemoteLimits limits = {}, QObject* parent = nullptr);
    ~RemoteServer() override;

    void Start(const ListenSettings& settings);
    void Stop();
    // Sends to every viewer; a kept message is also sent to each viewer as it connects, the
    // newest of its kind, whether the server runs or not.
    void Publish(const RemoteMessage& message);

    bool Running() const { return !token_.isEmpty(); }
    ServerCounts Counts() const;

signals:
    void Listening(const ListeningAt& at);
    void StartFailed(StartProblem problem, const QString& detail);
    void Stopped();
    void ViewerCountChanged(int viewers);
    // At most one per actionInterval; a later one waits and replaces one that waits already.
    void ActionRequested(RemoteAction action);

private:
    void Accept();
    // Closes the oldest waiting connection of the address that holds the most places.
    void MakeRoom();
    void TakeViewer(QTcpSocket* socket);
    void ViewerGone(ViewerConnection* viewer);
    void PassAction(RemoteAction action);
    void PassWaitingAction();
    bool ViewersFull();
    RouteContext Context();

    PageContent page_;
    RemoteLimits limits_;
    QTcpServer* tcp_;
    QByteArray token_;
    QByteArray socketSource_;
    QByteArray pageOrigin_;
    std::vector<RemoteMessage> kept_;
    ConnectionPlaces<RequestConnection> waiting_;
    std::vector<ViewerConnection*> viewers_;
    std::size_t droppedByGoneViewers_ = 0;
    std::size_t waitingClosedForRoom_ = 0;
    QElapsedTimer sinceAction_;
    std::optional<RemoteAction> waitingAction_;
    QTimer actionTimer_; // a child, so that it moves to the server's thread with it
};
