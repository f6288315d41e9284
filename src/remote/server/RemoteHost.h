#pragma once

#include "PageContent.h"
#include "RemoteLimits.h"
#include "RemoteMailbox.h"
#include "RemoteMessage.h"
#include "WorkerThread.h"

#include <QObject>
#include <QString>
#include <map>
#include <memory>

class RemoteServer;

// The remote view's server as the UI thread sees it. The server runs in a thread of its own
// (WorkerThread), started with the first Start. Every call here puts what is to be done in a
// mailbox and returns at once (a queued signal wakes the server), and the server's reports come
// back the same way as this object's signals, so nothing a viewer does can hold up the UI thread.
// Kept messages given while the server is off are remembered here (the newest of each kind) and
// handed over at the next start; others are dropped while it is off.
// UI thread.
class RemoteHost : public QObject {
    Q_OBJECT
public:
    explicit RemoteHost(PageContent page, RemoteLimits limits = {}, QObject* parent = nullptr);
    // Stops the server and waits for its thread to end.
    ~RemoteHost() override;

    void Start(const ListenSettings& settings);
    void Stop();
    void Publish(const RemoteMessage& message);
    // Asks what the server holds now; CountsReported answers.
    void RequestCounts();

    // Whether a start was asked for and has not failed or been stopped since: while it is
    // false, Publish sends nothing across.
    bool Active() const { return active_; }
    int Viewers() const { return viewers_; }

signals:
    void Listening(const ListeningAt& at);
    void StartFailed(StartProblem problem, const QString& detail);
    void Stopped();
    void ViewerCountChanged(int viewers);
    void ActionRequested(RemoteAction action);
    void CountsReported(const ServerCounts& counts);

private:
    void EnsureRunning();
    void TakeReports();

    std::shared_ptr<RemoteMailbox> mailbox_;
    RemoteServer* server_; // owned by thread_, deleted in its own thread as the thread ends
    WorkerThread thread_;
    std::map<QString, RemoteMessage> keptWhileOff_;
    bool active_ = false;
    int viewers_ = 0;
};
