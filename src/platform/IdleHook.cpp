#include "IdleHook.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace IdleHook {
namespace {

const void* currentOwner = nullptr;
Handler currentHandler;
QMetaObject::Connection dispatcherConnection;
bool running = false;

// Runs on the UI thread from the dispatcher's aboutToBlock, i.e. when the queue is empty.
void RunOnce() {
    if (running || !currentHandler) {
        return; // a handler that processes events itself must not re-enter the poll
    }
    running = true;
    bool done = true;
    currentHandler(QCoreApplication::instance(), done);
    running = false;
    if (!done) {
        // Keeps the loop from blocking: it wakes at once and, finding nothing to do, comes
        // back here.
        if (auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread())) {
            dispatcher->wakeUp();
        }
    }
}

void ConnectToDispatcher() {
    if (dispatcherConnection) {
        return;
    }
    auto* app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    auto* dispatcher = QAbstractEventDispatcher::instance(app->thread());
    if (!dispatcher) {
        return;
    }
    dispatcherConnection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                            dispatcher, &RunOnce, Qt::DirectConnection);
    // The loop may already be blocked; wake it so the new hook runs.
    dispatcher->wakeUp();
}

} // namespace

void Set(const void* owner, Handler handler) {
    currentOwner = owner;
    currentHandler = std::move(handler);
    ConnectToDispatcher();
}

void ClearIfOwnedBy(const void* owner) {
    if (currentOwner == owner) {
        currentOwner = nullptr;
        currentHandler = nullptr;
    }
}

const void* Owner() {
    return currentOwner;
}

} // namespace IdleHook
