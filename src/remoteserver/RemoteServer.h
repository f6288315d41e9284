#pragma once

#include "PageContent.h"
#include "RemoteLimits.h"
#include "RemoteMessage.h"
#include "RequestRoute.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QWebSocketServer;
class RequestConnection;
class ViewerConnection;

// The remote view's server: serves the page's files to requests that carry this start's token,
// upgrades the page's WebSocket and sends every viewer the messages it is given. Off until
// started; each start makes a new token. It knows nothing of what the messages say.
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
    void HandOver(QTcpSocket* socket);
    void TakeViewers();
    void ViewerGone(ViewerConnection* viewer);
    void PassAction(RemoteAction action);
    void PassWaitingAction();
    bool ViewersFull();
    RouteContext Context();

    PageContent page_;
    RemoteLimits limits_;
    QTcpServer* tcp_;
    QWebSocketServer* sockets_;
    QByteArray token_;
    QByteArray socketOrigin_;
    std::vector<RemoteMessage> kept_;
    std::vector<RequestConnection*> waiting_;
    std::vector<ViewerConnection*> viewers_;
    // The sockets now in the WebSocket server's hands, and since when: each holds a viewer's
    // place until it arrives as a viewer, closes, or the handshake time is past.
    struct HandedOver {
        QPointer<QTcpSocket> socket;
        QElapsedTimer since;
    };
    std::vector<HandedOver> handedOver_;
    std::size_t droppedByGoneViewers_ = 0;
    QElapsedTimer sinceAction_;
    std::optional<RemoteAction> waitingAction_;
    QTimer actionTimer_; // a child, so that it moves to the server's thread with it
};
