#pragma once

#include "RemoteLimits.h"
#include "RemoteMessage.h"
#include "ViewerBacklog.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWebSocket;

// One browser watching, over its WebSocket. It writes each message at once while its socket
// takes them, and otherwise keeps them in its backlog, so a slow viewer costs a bounded amount
// of memory and never holds up the others. It pings the viewer and drops it after the silence
// limit, or once its socket holds four times the high-water mark (what the WebSocket answers by
// itself, pongs, can pile up there). The one message it accepts from the viewer is
// {"action":"start"} or
// {"action":"stop"}; a larger one drops the viewer, anything else is ignored.
// Lives in the server's thread.
class ViewerConnection : public QObject {
    Q_OBJECT
public:
    // Takes the socket.
    ViewerConnection(QWebSocket* socket, const RemoteLimits& limits, QObject* parent = nullptr);
    ~ViewerConnection() override;

    void Send(const QString& kind, const QString& text);
    // Closes the connection at once; Gone follows.
    void Drop();

    // Bytes in the socket not yet taken by the network, and characters in the backlog.
    qint64 WaitingBytes() const;
    // Messages replaced or dropped for this viewer.
    std::size_t DroppedMessages() const { return backlog_.Dropped(); }

signals:
    void ActionAsked(RemoteAction action);
    void Gone(ViewerConnection* viewer);

private:
    void Heard();
    void Heartbeat();
    void Flush();
    void Read(const QString& message);

    QWebSocket* socket_;
    RemoteLimits limits_;
    ViewerBacklog backlog_;
    QElapsedTimer sinceHeard_;
    QTimer heartbeat_;
    bool gone_ = false;
};
