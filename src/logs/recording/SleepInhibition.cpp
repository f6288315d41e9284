/*
 * Holds off suspending by owning the file descriptor that logind returns. Acquire sends the
 * request without waiting, and the watcher's lambda later stores the descriptor and answers.
 * Release and that lambda share generation_, which tells a current reply from one that was
 * overtaken.
 */
#include "SleepInhibition.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString Service = QStringLiteral("org.freedesktop.login1");
const QString Path = QStringLiteral("/org/freedesktop/login1");
const QString Interface = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

LogindSleepInhibition::LogindSleepInhibition(QDBusConnection bus) : bus_(std::move(bus)) {}

void LogindSleepInhibition::Acquire(const std::string& why, Answer answer) {
    // Drops a lock still held and makes an outstanding request stale. If a first Acquire runs
    // under generation 1, a second one moves it to 2, and the first reply, still carrying 1, is
    // ignored.
    Release();
    // Here the answer is called before Acquire returns, so a caller must be ready for it at once.
    if (!bus_.isConnected()) {
        const QString detail = bus_.lastError().message();
        answer(SleepProblem{SleepProblem::Kind::NoSystemBus, detail.toStdString()});
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Talvenix-P Test")
         << QString::fromStdString(why) << QStringLiteral("block");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    const int generation = generation_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, answer, generation](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                // Leaves before lock_ is touched, so a late reply cannot replace a newer lock or
                // bring one back after Release.
                if (generation != generation_) {
                    return;
                }
                const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
                if (reply.isError()) {
                    answer(SleepProblem{
                        SleepProblem::Kind::Refused,
                        (reply.error().name() + ": " + reply.error().message()).toStdString()});
                } else if (!reply.value().isValid()) {
                    // A reply without an error can still carry no usable descriptor, and then
                    // nothing would be holding off the suspend.
                    answer(SleepProblem{SleepProblem::Kind::NoHandle, {}});
                } else {
                    lock_ = reply.value();
                    answer(std::nullopt);
                }
            });
}

void LogindSleepInhibition::Release() {
    ++generation_;
    lock_ = QDBusUnixFileDescriptor(); // closes our copy: logind lets the system suspend again
}
