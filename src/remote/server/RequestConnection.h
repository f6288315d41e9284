#pragma once

#include "RemoteLimits.h"
#include "RequestHead.h"
#include "RequestRoute.h"

#include <QObject>
#include <QTimer>
#include <functional>

class QTcpSocket;

// A connection until its request is read: it reads at most the head limit (the socket's own
// buffer is held to it as well), answers and closes, or answers a WebSocket upgrade with 101
// and hands the socket over, with whatever came after the request still unread in it. A request not
// complete within the request time is answered 408; an answer not taken within that time again is
// cut off. Lives in the server's thread and deletes itself when done.
class RequestConnection : public QObject {
    Q_OBJECT
public:
    using Router = std::function<Route(const RequestHead&)>;
    using Refusal = std::function<Route(int status)>;

    // Takes the socket.
    RequestConnection(QTcpSocket* socket, const RemoteLimits& limits, Router router,
                      Refusal refusal, QObject* parent = nullptr);

    // Starts reading; connect the signals first.
    void Begin();
    // Closes at once.
    void Abort();

signals:
    // The socket, its upgrade answered, is no longer this connection's; it has no parent.
    void UpgradeReady(QTcpSocket* socket);
    // Emitted once, when the connection is closed or handed over; it then deletes itself.
    void Finished();

private:
    void Read();
    void Answer(const Route& route, qsizetype headSize = 0);
    void TimeUp();
    void Finish();

    QTcpSocket* socket_;
    RemoteLimits limits_;
    Router router_;
    Refusal refusal_;
    QTimer deadline_;
    bool answering_ = false;
    bool finished_ = false;
};
