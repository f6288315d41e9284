#include "IdleHook.h"

#include <QAbstractEventDispatcher>
#include <QBasicTimer>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimerEvent>

namespace IdleHook {
namespace {

// Drives the passes while the hook asks for more idle time. A zero-interval timer fires once
// the loop has served what was waiting and costs it one non-blocking poll per pass; running
// every pass from the about-to-block signal would add a wake-up write and read to each.
class ContinuousDriver : public QObject {
public:
    using QObject::QObject;

    QBasicTimer timer;

protected:
    void timerEvent(QTimerEvent* event) override;
};

const void* currentOwner = nullptr;
Handler currentHandler;
QMetaObject::Connection dispatcherConnection;
QPointer<ContinuousDriver> driver; // a child of the application, made with the first hook
bool running = false;
// A pass run from aboutToBlock asked for more; the timer starts at the next aboutToBlock.
bool startAtNextBlock = false;

bool TimerActive() {
    return driver && driver->timer.isActive();
}

void StopContinuous() {
    startAtNextBlock = false;
    if (driver) {
        driver->timer.stop();
    }
}

void StartContinuous() {
    if (!driver) {
        driver = new ContinuousDriver(QCoreApplication::instance());
    }
    if (!driver->timer.isActive()) {
        driver->timer.start(0, Qt::PreciseTimer, driver);
    }
}

// UI thread. One pass of the hook; returns whether it asked for more idle time.
bool RunPass() {
    running = true;
    bool done = true;
    currentHandler(QCoreApplication::instance(), done);
    running = false;
    if (done || !currentHandler) {
        StopContinuous();
        return false;
    }
    return true;
}

// UI thread, from the dispatcher's aboutToBlock: the loop has served what was waiting and
// would block. A pass that asks for more from here does not start the timer at once: with
// Qt's own dispatcher a timer started now would fire before the messages posted during this
// pass are served. The wake-up brings the loop round once more, serving them, and the timer
// starts at the next aboutToBlock.
void OnAboutToBlock() {
    if (running || !currentHandler || TimerActive()) {
        return; // a hook that runs the event loop itself must not be entered again
    }
    if (startAtNextBlock) {
        startAtNextBlock = false;
        StartContinuous();
        return;
    }
    if (RunPass()) {
        startAtNextBlock = true;
        if (auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread())) {
            dispatcher->wakeUp();
        }
    }
}

void ContinuousDriver::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    if (running || !currentHandler) {
        // Inside a pass that runs an event loop of its own, the timer would only make that
        // loop spin; the outer pass starts it again if it still wants more idle time.
        timer.stop();
        return;
    }
    // A timer started during this pass first fires in the loop's next round, after the
    // messages posted meanwhile have been served.
    if (RunPass()) {
        StartContinuous();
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
                                            dispatcher, &OnAboutToBlock, Qt::DirectConnection);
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
        StopContinuous();
    }
}

const void* Owner() {
    return currentOwner;
}

bool Continuous() {
    return startAtNextBlock || TimerActive();
}

} // namespace IdleHook
