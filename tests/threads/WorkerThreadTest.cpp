// The thread a worker runs in: named, started once, the worker deleted in it as its loop ends,
// the destructor and Join waiting for that; and a worker and its host passing items both ways
// through the mailbox, in order, each woken by the other.

#include "WorkerThread.h"

#include "EventLoopWait.h"
#include "ThreadMailbox.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Tells, when it is deleted, in which thread that happened.
class Worker : public QObject {
public:
    explicit Worker(std::atomic<QThread*>* deletedIn) : deletedIn_(deletedIn) {}
    ~Worker() override { deletedIn_->store(QThread::currentThread()); }

private:
    std::atomic<QThread*>* deletedIn_;
};

TEST(WorkerThread, TheWorkerRunsInANamedThreadAndEndsThereBeforeTheDestructorReturns) {
    std::atomic<QThread*> deletedIn{nullptr};
    auto* worker = new Worker(&deletedIn);
    QThread* workersThread = nullptr;
    {
        WorkerThread thread(worker, QStringLiteral("test worker"));
        EXPECT_FALSE(thread.Running());
        workersThread = worker->thread();
        EXPECT_NE(workersThread, QThread::currentThread());
        EXPECT_EQ(workersThread->objectName(), QStringLiteral("test worker"));
        thread.EnsureRunning();
        thread.EnsureRunning();
        EXPECT_TRUE(thread.Running());
    }
    EXPECT_EQ(deletedIn.load(), workersThread);
}

TEST(WorkerThread, AWorkerWhoseThreadNeverRanIsDeletedByTheDestructor) {
    std::atomic<QThread*> deletedIn{nullptr};
    { WorkerThread thread(new Worker(&deletedIn), QStringLiteral("never run")); }
    EXPECT_EQ(deletedIn.load(), QThread::currentThread());
}

TEST(WorkerThread, JoinWaitsForAWorkerThatEndsItsLoopAndGivesUpOnOneThatDoesNot) {
    std::atomic<QThread*> deletedIn{nullptr};
    std::atomic<bool> endAsked{false};
    auto* worker = new Worker(&deletedIn);
    WorkerThread thread(worker, QStringLiteral("joined"));
    // The worker looks every millisecond, in its own thread, whether it is to end its loop: only
    // the atomic crosses the threads.
    QObject::connect(
        worker->thread(), &QThread::started, worker,
        [worker, &endAsked] {
            auto* look = new QTimer(worker);
            QObject::connect(look, &QTimer::timeout, worker, [&endAsked] {
                if (endAsked.load()) {
                    QThread::currentThread()->quit();
                }
            });
            look->start(1);
        },
        Qt::DirectConnection);
    thread.EnsureRunning();
    int asked = 0;
    EXPECT_FALSE(thread.Join(std::chrono::milliseconds(5), [&] { return ++asked >= 3; }))
        << "the worker has not ended its loop";
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(deletedIn.load(), nullptr);
    endAsked.store(true);
    EXPECT_TRUE(thread.Join(std::chrono::milliseconds(5), [] { return false; }));
    EXPECT_NE(deletedIn.load(), nullptr);
    EXPECT_NE(deletedIn.load(), QThread::currentThread());
    EXPECT_FALSE(thread.Running());
}

struct Number {
    enum class Kind { Only };
    Kind kind = Kind::Only;
    int value = 0;
};
void MakeWhole(Number& /*item*/) {}

using NumberBox = ThreadMailbox<Number, Number>;

// Answers each number with its double, in the worker's thread.
class Doubler : public QObject {
public:
    explicit Doubler(NumberBox& box) : box_(box) {}
    void TakeMail() {
        for (Number& n : box_.TakeForWorker()) {
            n.value *= 2;
            box_.PutForHost(n);
        }
    }

private:
    NumberBox& box_;
};

TEST(WorkerThread, HostAndWorkerPassItemsBothWaysInOrder) {
    NumberBox box;
    auto* doubler = new Doubler(box);
    std::vector<int> answers;
    QObject host;
    QObject::connect(
        &box, &MailSignals::WorkerHasMail, doubler, [doubler] { doubler->TakeMail(); },
        Qt::QueuedConnection);
    QObject::connect(
        &box, &MailSignals::HostHasMail, &host,
        [&] {
            for (const Number& n : box.TakeForHost()) {
                answers.push_back(n.value);
            }
        },
        Qt::QueuedConnection);
    constexpr int Count = 2000;
    {
        WorkerThread thread(doubler, QStringLiteral("doubler"));
        thread.EnsureRunning();
        for (int i = 0; i < Count; ++i) {
            Number n;
            n.value = i;
            box.PutForWorker(n);
        }
        EXPECT_TRUE(RunEventLoopUntil([&] { return answers.size() >= Count; }));
    }
    ASSERT_EQ(answers.size(), static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i) {
        EXPECT_EQ(answers[static_cast<std::size_t>(i)], 2 * i);
    }
}

} // namespace
