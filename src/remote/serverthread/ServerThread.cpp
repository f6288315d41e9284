/*
 * Ties the server's lifetime to a thread: the constructor moves it there, EnsureRunning starts the
 * loop, and the destructor stops it.
 */
#include "ServerThread.h"

#include <QThread>

ServerThread::ServerThread(QObject* server, const QString& name)
    : thread_(std::make_unique<QThread>()), server_(server) {
    thread_->setObjectName(name);
    server_->moveToThread(thread_.get());
    // The server ends in its own thread, after its loop has stopped.
    QObject::connect(thread_.get(), &QThread::finished, server_, &QObject::deleteLater);
}

ServerThread::~ServerThread() {
    if (thread_->isRunning()) {
        thread_->quit();
        thread_->wait();
    } else {
        // A thread that never started emits no finished signal, so the deleteLater connected to it
        // would never run.
        delete server_;
    }
}

void ServerThread::EnsureRunning() {
    if (!thread_->isRunning()) {
        thread_->start();
    }
}

bool ServerThread::Running() const {
    return thread_->isRunning();
}
