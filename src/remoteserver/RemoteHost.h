#pragma once

#include "PageContent.h"
#include "RemoteLimits.h"
#include "RemoteMessage.h"

#include <QObject>
#include <QString>
#include <map>

class QThread;
class RemoteServer;

// The remote view's server as the UI thread sees it. The server runs in a thread of its own,
// started with the first Start; every call here only queues what is to be done and returns at
// once, and the server's reports come back as queued signals, so nothing a viewer does can hold
// up the UI thread. Kept messages given while the server is off are remembered here (the newest
// of each kind) and handed over at the next start; others are dropped while it is off.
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

    // Whether a start was asked for and has not failed or been stopped since: while it is
    // false, Publish sends nothing across.
    bool Active() const { return active_; }
    int Viewers() const { return viewers_; }

    // The server, which lives in its own thread: reach it only through queued or
    // blocking-queued calls (tests).
    RemoteServer& Server() { return *server_; }

signals:
    void Listening(const ListeningAt& at);
    void StartFailed(StartProblem problem, const QString& detail);
    void Stopped();
    void ViewerCountChanged(int viewers);
    void ActionRequested(RemoteAction action);

    // To the server, queued.
    void StartRequested(const ListenSettings& settings);
    void StopRequested();
    void PublishRequested(const RemoteMessage& message);

private:
    QThread* thread_;
    RemoteServer* server_;
    std::map<QString, RemoteMessage> keptWhileOff_;
    bool active_ = false;
    int viewers_ = 0;
};
