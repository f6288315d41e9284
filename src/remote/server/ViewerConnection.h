#pragma once

#include "RemoteLimits.h"
#include "RemoteMessage.h"
#include "ViewerBacklog.h"
#include "WebSocketFrames.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// One browser watching, over its WebSocket (the handshake answered already). It writes each
// message at once while its socket takes them, and otherwise keeps them in its backlog, so a
// slow viewer costs a bounded amount of memory and never holds up the others.
//
// What the viewer sends is read only while the socket's write side is below its high-water
// mark: the answers a frame asks for (a pong to a ping) are written as it is read, so a viewer
// that pings and never reads would otherwise pile them up. While reading waits, the socket's
// read buffer fills and the kernel holds the viewer back; a viewer that stays so is silent,
// and dropped for it. At every moment a viewer holds at most the high-water mark and one
// message in its socket, its read buffer and its backlog.
//
// It pings the viewer three times within the silence limit and drops it once nothing came for
// that long. The one message it accepts is {"action":"start"} or {"action":"stop"}; a larger
// message (in one frame or many) closes it with 1009, a frame that breaks the WebSocket's rules
// (one not masked, among others) with 1002; anything else is ignored.
// Lives in the server's thread.
class ViewerConnection : public QObject {
    Q_OBJECT
public:
    // Takes the socket, whose request has been read and answered with 101.
    ViewerConnection(QTcpSocket* socket, const RemoteLimits& limits, QObject* parent = nullptr);
    ~ViewerConnection() override;

    // Reads what came with the handshake already; connect the signals first.
    void Begin();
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
    void Read();
    void Take(const ClientEvent& event);
    void Act(const QByteArray& message);
    void Written();
    void Heartbeat();
    void SilenceCheck();
    void Heard();
    bool WriteSideFull() const;
    // Sends a close frame with the code and ends the connection once it is out (or after a
    // short time, if the viewer does not take it).
    void Close(quint16 code);
    void Finish();

    QTcpSocket* socket_;
    RemoteLimits limits_;
    ViewerBacklog backlog_;
    ClientFrameReader reader_;
    QElapsedTimer sinceHeard_;
    QTimer heartbeat_;
    QTimer silence_;
    QTimer closing_;
    bool closed_ = false; // a close frame went out: nothing more is read or sent
    bool gone_ = false;
};
