#pragma once

// Debian's rotctl (package libhamlib-utils, which scripts/install-deps installs), run as a
// station's operator runs it for the NET rotctl model against a server on 127.0.0.1, while the
// calling thread's event loop runs.

#include "EventLoopWait.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

struct RotctlRun {
    bool finished = false;
    int exitCode = -1;
    QString out, err;
};

inline QString RotctlPath() {
    return QStandardPaths::findExecutable(QStringLiteral("rotctl"));
}

// Whatever the client or the server does, a run ends within this.
inline constexpr int RotctlRunLimitMs = 20000;

inline RotctlRun RunRotctl(quint16 port, const QStringList& commands) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(RotctlPath(),
                  QStringList{QStringLiteral("-m"), QStringLiteral("2"), QStringLiteral("-r"),
                              QStringLiteral("127.0.0.1:%1").arg(port)} +
                      commands);
    RotctlRun run;
    if (!process.waitForStarted(RotctlRunLimitMs)) {
        return run;
    }
    run.finished = RunEventLoopUntil([&] { return process.state() == QProcess::NotRunning; },
                                     RotctlRunLimitMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(RotctlRunLimitMs);
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Skips a test where rotctl is missing, and fails it in CI, which installs it.
#define SKIP_WITHOUT_ROTCTL()                                                                      \
    do {                                                                                           \
        if (RotctlPath().isEmpty()) {                                                              \
            if (qEnvironmentVariableIsSet("CI")) {                                                 \
                FAIL() << "rotctl is missing: CI installs it (Debian package libhamlib-utils) "    \
                          "through scripts/install-deps";                                          \
            }                                                                                      \
            GTEST_SKIP() << "rotctl is not installed: the Debian package libhamlib-utils has it "  \
                            "(scripts/install-deps installs it)";                                  \
        }                                                                                          \
    } while (false)
