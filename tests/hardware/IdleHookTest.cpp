#include "IdleHook.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

// These suites run twice, once on the glib event dispatcher and once with QT_NO_GLIB set, on
// Qt's own; Qt leaves the order of zero-interval timers against other events to the dispatcher.

namespace {

// Counts how often the UI thread's event loop wakes, to tell a resting loop from one that
// spins.
class WakeCounter {
public:
    WakeCounter()
        : connection_(QObject::connect(QAbstractEventDispatcher::instance(),
                                       &QAbstractEventDispatcher::awake, [this] { ++wakes_; })) {}
    ~WakeCounter() { QObject::disconnect(connection_); }
    WakeCounter(const WakeCounter&) = delete;
    WakeCounter& operator=(const WakeCounter&) = delete;

    int Wakes() const { return wakes_; }

private:
    int wakes_ = 0;
    QMetaObject::Connection connection_;
};

// Quits the loop after the given time at the latest, so that a fault fails instead of hanging.
void RunLoop(QEventLoop& loop, int limitMs) {
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(IdleHookTest, TheSuiteRunsOnTheDispatcherItsEnvironmentAsksFor) {
    const std::string dispatcher = QAbstractEventDispatcher::instance()->metaObject()->className();
    const bool glib = dispatcher.find("Glib") != std::string::npos;
    EXPECT_EQ(glib, qEnvironmentVariableIsEmpty("QT_NO_GLIB")) << dispatcher;
}

// A hook that itself runs a nested event loop must not be entered again from that loop, and
// the nested loop must rest, not spin, whether or not the hook asked for more idle time.
TEST(IdleHookTest, AHookThatRunsTheEventLoopIsNotReEnteredAndTheNestedLoopRests) {
    for (const bool doneAfterNested : {true, false}) {
        SCOPED_TRACE(doneAfterNested ? "done after the nested loop" : "more after it");
        QEventLoop loop;
        int depth = 0;
        int deepest = 0;
        int calls = 0;
        int nestedWakes = -1;
        const int owner = 0;
        IdleHook::Set(&owner, [&](QObject*, bool& done) {
            ++calls;
            deepest = std::max(deepest, ++depth);
            done = false; // the first passes run back to back
            if (calls == 3) {
                WakeCounter counter;
                QEventLoop nested;
                QTimer::singleShot(20, &nested, &QEventLoop::quit);
                nested.exec();
                nestedWakes = counter.Wakes();
            }
            if (calls >= 3) {
                done = doneAfterNested;
            }
            if (calls == 8) {
                loop.quit();
            }
            --depth;
        });
        RunLoop(loop, 100);
        IdleHook::ClearIfOwnedBy(&owner);
        EXPECT_EQ(deepest, 1);
        // A spinning loop would wake thousands of times in 20 ms; this one only for its timer.
        EXPECT_LT(nestedWakes, 20);
        EXPECT_GE(nestedWakes, 0);
        if (doneAfterNested) {
            EXPECT_LT(calls, 8); // resting: a pass only when something wakes the loop
        } else {
            EXPECT_EQ(calls, 8); // continuous again after the nested loop
        }
    }
}

TEST(IdleHookTest, ClearingAnotherOwnersHookLeavesItInstalled) {
    const int mine = 0, theirs = 0;
    IdleHook::Set(&mine, [](QObject*, bool&) {});
    IdleHook::ClearIfOwnedBy(&theirs);
    EXPECT_EQ(IdleHook::Owner(), &mine);
    IdleHook::ClearIfOwnedBy(&mine);
    EXPECT_EQ(IdleHook::Owner(), nullptr);
}

// While the hook asks for more idle time the passes follow each other, but a message posted
// during a pass, from this thread or from another (as the scan worker's hand-overs are), is
// always served before the next pass.
TEST(IdleHookTest, NoContinuousPassRunsWhileAMessageIsWaiting) {
    QObject receiver;
    QEventLoop loop;
    int passes = 0;
    int posted = 0;
    int served = 0;
    int passesWithAMessageWaiting = 0;
    bool continuous = false;
    const auto post = [&] {
        ++posted;
        QMetaObject::invokeMethod(
            &receiver, [&] { ++served; }, Qt::QueuedConnection);
    };
    const int owner = 0;
    IdleHook::Set(&owner, [&](QObject*, bool& done) {
        ++passes;
        continuous = continuous || IdleHook::Continuous();
        if (served < posted) {
            ++passesWithAMessageWaiting;
        }
        if (passes % 4 == 1) {
            post();
        } else if (passes % 4 == 3) {
            std::thread(post).join();
        }
        done = false;
        if (passes == 40) {
            loop.quit();
        }
    });
    RunLoop(loop, 5000);
    IdleHook::ClearIfOwnedBy(&owner);
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(passes, 40);
    EXPECT_TRUE(continuous);
    EXPECT_EQ(posted, 20);
    EXPECT_EQ(served, 20);
    EXPECT_EQ(passesWithAMessageWaiting, 0);
}

// While the hook leaves done true the loop rests, and each message that arrives is served and
// then followed by one pass.
TEST(IdleHookTest, WhileRestingEachServedMessageIsFollowedByAPass) {
    QObject receiver;
    QEventLoop loop;
    std::vector<std::string> log;
    int messages = 0;
    const int owner = 0;
    IdleHook::Set(&owner, [&](QObject*, bool& done) {
        const bool afterAMessage = !log.empty() && log.back() == "message";
        log.push_back("pass");
        if ((log.size() == 1 || afterAMessage) && messages < 3) {
            ++messages;
            // Posted from another thread during the pass, as the scan worker's hand-overs are.
            std::thread([&] {
                QMetaObject::invokeMethod(
                    &receiver, [&] { log.push_back("message"); }, Qt::QueuedConnection);
            }).join();
        }
        done = true;
        if (log.size() == 7) {
            // The pattern is complete: 60 ms more, in which a loop that passes without being
            // woken would show in the count below. The 5 s limit only ends a hung run, so a
            // loaded machine that is slow to reach the seventh entry does not fail the test.
            QTimer::singleShot(60, &loop, &QEventLoop::quit);
        }
    });
    RunLoop(loop, 5000);
    IdleHook::ClearIfOwnedBy(&owner);
    ASSERT_GE(log.size(), 7u);
    const std::vector<std::string> firstSeven(log.begin(), log.begin() + 7);
    EXPECT_EQ(firstSeven, (std::vector<std::string>{"pass", "message", "pass", "message", "pass",
                                                    "message", "pass"}));
    EXPECT_EQ(messages, 3);
    // Resting: only the three messages and the quit timer wake the loop, so a handful of passes.
    EXPECT_LT(log.size(), 20u);
    EXPECT_FALSE(IdleHook::Continuous());
}

// Removing the hook ends the passes at once, and the loop goes back to resting.
TEST(IdleHookTest, AfterTheHookIsRemovedNoPassRunsAndTheLoopRests) {
    QEventLoop loop;
    int passes = 0;
    const int owner = 0;
    IdleHook::Set(&owner, [&](QObject*, bool& done) {
        done = false;
        if (++passes == 5) {
            loop.quit();
        }
    });
    RunLoop(loop, 5000);
    ASSERT_EQ(passes, 5);
    EXPECT_TRUE(IdleHook::Continuous());

    IdleHook::ClearIfOwnedBy(&owner);
    EXPECT_FALSE(IdleHook::Continuous());
    WakeCounter counter;
    QEventLoop after;
    RunLoop(after, 30);
    EXPECT_EQ(passes, 5);
    EXPECT_LT(counter.Wakes(), 20);
}

} // namespace
