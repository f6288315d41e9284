#include "WorkerThread.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QThread>
#include <atomic>

// Runs the worker's event loop, and deletes the worker in this thread once the loop has ended.
// It says that it is done through an atomic as well, which orders all it did before whatever
// follows Join: ThreadSanitizer cannot see QThread::wait's own ordering.
class WorkerThread::Thread : public QThread {
public:
    explicit Thread(QObject* worker) : worker_(worker) {}

    QObject* Worker() const { return worker_; }
    // UI thread, after wait() has seen the thread end.
    void Joined() const { (void)done_.load(std::memory_order_acquire); }

private:
    void run() override {
        exec();
        delete worker_;
        done_.store(true, std::memory_order_release);
    }

    QObject* worker_;
    std::atomic<bool> done_{false};
};

WorkerThread::WorkerThread(QObject* worker, const QString& name)
    : thread_(std::make_unique<Thread>(worker)) {
    thread_->setObjectName(name);
    worker->moveToThread(thread_.get());
}

WorkerThread::~WorkerThread() {
    if (!started_) {
        delete thread_->Worker();
        return;
    }
    thread_->quit();
    thread_->wait();
    thread_->Joined();
}

void WorkerThread::EnsureRunning() {
    if (!started_) {
        started_ = true;
        thread_->start();
    }
}

bool WorkerThread::Running() const {
    return thread_->isRunning();
}

bool WorkerThread::Join(std::chrono::milliseconds look, const std::function<bool()>& giveUp) {
    while (!thread_->wait(QDeadlineTimer(look))) {
        if (giveUp()) {
            return false;
        }
    }
    thread_->Joined();
    return true;
}
