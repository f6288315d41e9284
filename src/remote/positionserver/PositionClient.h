#pragma once

#include "CommandLines.h"
#include "CommandRate.h"
#include "PositionLimits.h"
#include "PositionState.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>

class QTcpSocket;

// One client of the position server: reads its lines, answers each in the protocol with the
// position known now, and disconnects it for a line longer than CommandLines allows, for
// silence, for sending faster than its pace, or for leaving too many replies unread. Lives in
// the server's thread and deletes itself once gone.
class PositionClient : public QObject {
    Q_OBJECT
public:
    using PositionNow = std::function<PositionState()>;

    // Takes the socket.
    PositionClient(QTcpSocket* socket, const PositionLimits& limits, PositionNow positionNow,
                   QObject* parent = nullptr);

    // Starts reading; connect the signals first.
    void Begin();
    // Disconnects at once.
    void Close();

signals:
    // Each line received, as received (at most CommandLines::MaxLineBytes).
    void CommandReceived(const QByteArray& line);
    // Emitted once, when the connection has ended; the client then deletes itself.
    void Gone(PositionClient* client);

private:
    void Read();
    bool Answer(const std::string& line);
    void Finish();

    QTcpSocket* socket_;
    PositionLimits limits_;
    PositionNow positionNow_;
    CommandLines lines_;
    CommandRate rate_;
    QTimer silence_;
    bool closing_ = false;
    bool gone_ = false;
};
