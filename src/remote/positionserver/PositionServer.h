#pragma once

#include "ConnectionPlaces.h"
#include "CycleValues.h"
#include "LatestPosition.h"
#include "ListenSettings.h"
#include "PositionLimits.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <chrono>

class PositionClient;
class QTcpServer;

// The read-only position server: listens where it is told, and answers every client's lines in
// the rotator-control protocol with the angles of the newest shown cycle it was given (none once
// that is older than StaleAfter). Nothing a client sends changes anything in the program. Off
// until started; a stop disconnects every client at once. Lives in its own thread
// (PositionHost); every function runs there.
class PositionServer : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds CommandReportInterval{250};

    explicit PositionServer(PositionLimits limits = {}, QObject* parent = nullptr);
    ~PositionServer() override;

    void Start(const ListenSettings& settings);
    void Stop();
    // The newest shown cycle; kept whether the server runs or not.
    void Take(const ShownCycle& shown);

    bool Running() const;
    int Clients() const { return clients_.Taken(); }

signals:
    // Where it listens: the address asked for and the port it got.
    void Listening(const ListenSettings& at);
    void StartFailed(StartProblem problem, const QString& detail);
    void Stopped();
    void ClientCountChanged(int clients);
    // The newest line a client sent, as sent: at most once per CommandReportInterval, so that
    // clients polling many times a second wake the UI thread only a few times.
    void CommandReceived(const QByteArray& line);

private:
    void Accept();
    // Whether a newcomer from `peer` gets a place, taking one from another address if need be.
    bool MakeRoomFor(const QHostAddress& peer);
    void ClientGone(PositionClient* client);
    void NoteCommand(const QByteArray& line);

    PositionLimits limits_;
    QTcpServer* tcp_;
    ConnectionPlaces<PositionClient> clients_;
    LatestPosition latest_;
    QByteArray lastCommand_;
    QTimer commandReport_; // a child, so that it moves to the server's thread with it
};
