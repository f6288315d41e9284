/*
 * Passes calls and reports between the UI thread and the server's thread through queued signals.
 * The active flag, viewer count and kept messages are touched only on the UI side, so they need no
 * lock. Start and Stop switch the flag at once, without waiting for the server, and Publish uses
 * it to choose between sending and keeping.
 */
#include "RemoteHost.h"

#include "RemoteServer.h"

#include <QThread>

RemoteHost::RemoteHost(PageContent page, RemoteLimits limits, QObject* parent)
    : QObject(parent), thread_(new QThread(this)),
      server_(new RemoteServer(std::move(page), limits)) {
    // Queued connections copy their arguments into events, which needs these types known to Qt's
    // meta-object system.
    qRegisterMetaType<RemoteMessage>();
    qRegisterMetaType<RemoteAction>();
    qRegisterMetaType<ListenSettings>();
    qRegisterMetaType<ListeningAt>();
    qRegisterMetaType<StartProblem>();
    thread_->setObjectName(QStringLiteral("remote view"));
    server_->moveToThread(thread_);

    connect(this, &RemoteHost::StartRequested, server_, &RemoteServer::Start, Qt::QueuedConnection);
    connect(this, &RemoteHost::StopRequested, server_, &RemoteServer::Stop, Qt::QueuedConnection);
    connect(this, &RemoteHost::PublishRequested, server_, &RemoteServer::Publish,
            Qt::QueuedConnection);

    connect(server_, &RemoteServer::Listening, this, &RemoteHost::Listening, Qt::QueuedConnection);
    connect(
        server_, &RemoteServer::StartFailed, this,
        [this](StartProblem problem, const QString& detail) {
            // Runs in the UI thread, as this is the context object; from here on Publish keeps
            // messages again instead of sending them.
            active_ = false;
            emit StartFailed(problem, detail);
        },
        Qt::QueuedConnection);
    connect(server_, &RemoteServer::Stopped, this, &RemoteHost::Stopped, Qt::QueuedConnection);
    connect(
        server_, &RemoteServer::ViewerCountChanged, this,
        [this](int viewers) {
            viewers_ = viewers;
            emit ViewerCountChanged(viewers);
        },
        Qt::QueuedConnection);
    connect(server_, &RemoteServer::ActionRequested, this, &RemoteHost::ActionRequested,
            Qt::QueuedConnection);
}

RemoteHost::~RemoteHost() {
    if (thread_->isRunning()) {
        // The server's sockets and timers belong to its thread: it goes there, and only then
        // does the thread end.
        RemoteServer* server = server_;
        // Blocks until the server is deleted, so this destructor must not run in the server's own
        // thread, where the call would deadlock.
        QMetaObject::invokeMethod(
            server, [server] { delete server; }, Qt::BlockingQueuedConnection);
        thread_->quit();
        thread_->wait();
    } else {
        // Without a running event loop the blocking call would never return, so the server is
        // deleted directly.
        delete server_;
    }
}

void RemoteHost::Start(const ListenSettings& settings) {
    if (!thread_->isRunning()) {
        thread_->start();
    }
    active_ = true;
    // Queued before StartRequested, and Qt delivers queued calls to one receiver in posting order,
    // so the server has the kept messages before it starts. They go out in order of kind, not of
    // arrival.
    for (const auto& [kind, message] : keptWhileOff_) {
        emit PublishRequested(message);
    }
    keptWhileOff_.clear();
    emit StartRequested(settings);
}

void RemoteHost::Stop() {
    active_ = false;
    emit StopRequested();
}

void RemoteHost::Publish(const RemoteMessage& message) {
    if (active_) {
        emit PublishRequested(message);
    } else if (message.keep) {
        // A later message of the same kind overwrites this one, so the map holds one message per
        // kind however long the server stays off.
        keptWhileOff_[message.kind] = message;
    }
}
