#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

// Runs a real event loop until the condition holds or the time is up. Unlike QTest::qWaitFor,
// the loop blocks between events, so the application's idle hook (the port poll) runs as it
// does in the program.
inline bool RunEventLoopUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QEventLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition() || elapsed.elapsed() > timeoutMs) {
            loop.quit();
        }
    });
    check.start(5);
    if (!condition()) {
        loop.exec();
    }
    return condition();
}
