#include "RemoteFeeding.h"

#include "FeedMessages.h"
#include "LineCheck.h"
#include "MomentClock.h"
#include "RemoteHost.h"

#include <QTimer>
#include <chrono>
#include <functional>

namespace {

// A viewer's only action: start or stop the line check's wiggle test. The host hands it over on
// the UI thread, where the check lives; queued, so the test starts between two polls and the
// page gets the test's state at once.
void ActOnViewerActions(RemoteHost& host, LineCheck& check, const std::function<void()>& publish) {
    QObject::connect(
        &host, &RemoteHost::ActionRequested, &host,
        [&check, publish](RemoteAction action) {
            if (action == RemoteAction::StartWiggleTest) {
                check.StartWiggleTest();
            } else {
                check.StopWiggleTest();
            }
            publish();
        },
        Qt::QueuedConnection);
}

} // namespace

void FeedRemoteView(RemoteHost& host, LineCheck& check) {
    host.Publish(HelloMessage());

    // A page gets the wiggle test's state at once as the server starts, with Start offered.
    const auto publishWiggle = [&host, &check] {
        if (host.Active()) {
            host.Publish(WiggleMessageOf(check.Wiggle().Findings()));
        }
    };

    // The line check keeps its findings up to date as cycles come; reading them is cheap. A page
    // gets their words at once as the server starts, then once a second while it runs; the
    // timer stands still while the server is off.
    const auto publishCheck = [&host, &check] {
        if (host.Active()) {
            host.Publish(
                CheckMessageOf(check.Findings(), LiveMoments(std::chrono::steady_clock::now(),
                                                             std::chrono::system_clock::now())));
        }
    };
    auto* checkTimer = new QTimer(&host);
    checkTimer->setInterval(RemoteCheckIntervalMs);
    QObject::connect(checkTimer, &QTimer::timeout, &host, publishCheck);
    QObject::connect(&host, &RemoteHost::Listening, &host, publishCheck);
    QObject::connect(&host, &RemoteHost::Listening, checkTimer,
                     [checkTimer] { checkTimer->start(); });
    QObject::connect(&host, &RemoteHost::Stopped, checkTimer, &QTimer::stop);

    QObject::connect(&host, &RemoteHost::Listening, &host, publishWiggle);
    ActOnViewerActions(host, check, publishWiggle);
}
