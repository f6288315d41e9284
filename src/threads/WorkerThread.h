#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QObject;

// The thread of its own a worker object runs in, with its own event loop, so that nothing the
// worker waits for (a client, a disk) can hold up the UI thread. The worker is moved there at
// once; the thread starts with the first EnsureRunning and runs once. As the thread's loop ends,
// the worker is deleted in that thread, or here if the thread never ran. Owned and called by the
// UI thread.
class WorkerThread {
public:
    // Takes the worker, which must have no parent; the name is the thread's (seen in a debugger).
    WorkerThread(QObject* worker, const QString& name);
    // Ends the worker's event loop, if it still runs, and waits for its thread to end: whatever
    // the worker closes in its destructor is closed when this returns.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void EnsureRunning();
    bool Running() const;

    // Waits for the thread to end once the worker has ended its loop itself, unless giveUp,
    // asked every `look`, says that it will not end soon. Whether it ended: then everything the
    // worker did, its deletion too, happened before this returns.
    bool Join(std::chrono::milliseconds look, const std::function<bool()>& giveUp);

private:
    class Thread;
    std::unique_ptr<Thread> thread_;
    bool started_ = false;
};
