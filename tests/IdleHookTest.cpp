/*
 * Checks that the idle hook is not entered again from an event loop it runs itself, and that only
 * its owner can clear it. The owner is told by the address of a local variable, so its value does
 * not matter, and each test clears its hook before its locals go away.
 */
#include "IdleHook.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A hook that itself runs a nested event loop must not be entered again from that loop.
TEST(IdleHookTest, AHookThatRunsTheEventLoopIsNotReEntered) {
    int depth = 0;
    int deepest = 0;
    int calls = 0;
    const int owner = 0;
    IdleHook::Set(&owner, [&](QObject*, bool& done) {
        ++calls;
        deepest = std::max(deepest, ++depth);
        if (calls == 1) {
            QEventLoop nested;
            // The nested loop ends after 20 ms of the outer loop's 60, which leaves time for the
            // second call expected below.
            QTimer::singleShot(20, &nested, &QEventLoop::quit);
            nested.exec();
        }
        --depth;
        done = true;
    });
    QEventLoop loop;
    QTimer::singleShot(60, &loop, &QEventLoop::quit);
    loop.exec();
    IdleHook::ClearIfOwnedBy(&owner);
    EXPECT_GE(calls, 2);
    EXPECT_EQ(deepest, 1);
}

TEST(IdleHookTest, ClearingAnotherOwnersHookLeavesItInstalled) {
    const int mine = 0, theirs = 0;
    IdleHook::Set(&mine, [](QObject*, bool&) {});
    IdleHook::ClearIfOwnedBy(&theirs);
    EXPECT_EQ(IdleHook::Owner(), &mine);
    IdleHook::ClearIfOwnedBy(&mine);
    EXPECT_EQ(IdleHook::Owner(), nullptr);
}

} // namespace
