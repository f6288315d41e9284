#pragma once

#include "CycleValues.h"
#include "ListenSettings.h"
#include "PositionLimits.h"
#include "PositionMailbox.h"
#include "WorkerThread.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class PositionServer;

// The position server as the UI thread sees it. The server runs in a thread of its own
// (WorkerThread), started with the first Start. Every call here puts what is to be done in a
// mailbox and returns at once (a queued signal wakes the server), and the server's reports come
// back the same way as this object's signals, so no client can hold up the UI thread. Destroying
// it disconnects every client and ends the server's thread before it returns. UI thread.
class PositionHost : public QObject {
    Q_OBJECT
public:
    explicit PositionHost(PositionLimits limits = {}, QObject* parent = nullptr);
    ~PositionHost() override;

    void Start(const ListenSettings& settings);
    // Closes the listening socket and disconnects every client.
    void Stop();
    // The newest shown cycle. While the server is off only the newest is kept here, and handed
    // over at the next start.
    void Publish(const ShownCycle& shown);

    // Whether a start was asked for and has not failed or been stopped since.
    bool Active() const { return active_; }
    int Clients() const { return clients_; }

signals:
    void Listening(const ListenSettings& at);
    void StartFailed(StartProblem problem, const QString& detail);
    void Stopped();
    void ClientCountChanged(int clients);
    // The newest line a client sent, as sent; lines that came in between may be left out.
    void CommandReceived(const QByteArray& line);

private:
    void TakeReports();

    std::shared_ptr<PositionMailbox> mailbox_;
    PositionServer* server_; // owned by thread_, deleted in its own thread as the thread ends
    WorkerThread thread_;
    std::optional<ShownCycle> keptWhileOff_;
    bool active_ = false;
    int clients_ = 0;
};
