#pragma once

#include "RecordingEvents.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <functional>
#include <optional>
#include <string>

// Asks the system not to suspend while something is being done, and lets it go again.
class SleepInhibition {
public:
    // Called once per Acquire, on the thread that called it: nothing when the system holds off
    // suspending, else why it cannot be asked.
    using Answer = std::function<void(const std::optional<SleepProblem>& problem)>;

    virtual ~SleepInhibition() = default;
    virtual void Acquire(const std::string& why, Answer answer) = 0;
    virtual void Release() = 0;
};

// systemd-logind's sleep inhibitor over D-Bus: logind holds off suspending while the file
// descriptor it hands out is open. The call does not wait: its answer comes through the
// calling thread's event loop.
class LogindSleepInhibition : public QObject, public SleepInhibition {
public:
    // The system bus, unless a test gives another.
    explicit LogindSleepInhibition(QDBusConnection bus = QDBusConnection::systemBus());

    void Acquire(const std::string& why, Answer answer) override;
    void Release() override;
    bool Held() const { return lock_.isValid(); }

private:
    QDBusConnection bus_;
    QDBusUnixFileDescriptor lock_;
    int generation_ = 0; // an answer to an Acquire since released is dropped
};
