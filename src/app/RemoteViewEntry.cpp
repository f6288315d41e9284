#include "RemoteViewEntry.h"

#include "ExtraWindows.h"
#include "FeedMessages.h"
#include "Form1.h"
#include "LineCheck.h"
#include "RemoteHost.h"
#include "RemoteViewWindow.h"

#include <QTimer>

namespace {

// A viewer's start or stop of the wiggle test has nothing to act on: the program has no wiggle
// test yet. The page offers none either, since it is sent no wiggle message (it then shows the
// test as "not available" and its button disabled), so only a page made up by hand sends one.
void IgnoreViewerActions(RemoteHost& host) {
    QObject::connect(&host, &RemoteHost::ActionRequested, &host, [](RemoteAction) {});
}

} // namespace

void AddRemoteView(TForm1& mainWindow, ExtraWindows& windows, RemoteHost& host, LineCheck& check) {
    host.Publish(HelloMessage());

    // The main window emits on the UI thread, where the host lives: a direct call, which only
    // puts the message in the server's mailbox (a queued signal wakes the server's thread), so
    // no viewer can hold up the UI thread's port poll. Nothing is made while the server is off.
    QObject::connect(&mainWindow, &TForm1::ValuesShown, &host, [&host](const TShownValues& v) {
        if (host.Active()) {
            host.Publish(CycleMessage(v));
        }
    });

    // The line check keeps its findings up to date as cycles come; reading them is cheap. A page
    // gets their words at once as the server starts, then once a second.
    const auto publishCheck = [&host, &check] {
        if (host.Active()) {
            host.Publish(CheckMessageOf(check.Findings()));
        }
    };
    auto* checkTimer = new QTimer(&host);
    checkTimer->setInterval(RemoteCheckIntervalMs);
    QObject::connect(checkTimer, &QTimer::timeout, &host, publishCheck);
    QObject::connect(&host, &RemoteHost::Listening, &host, publishCheck);
    checkTimer->start();

    IgnoreViewerActions(host);

    windows.Add(std::make_unique<RemoteViewWindow>(host), QString::fromUtf8(RemoteViewMenuText),
                QKeySequence(Qt::Key_F4), ExtraWindows::AtStart::Hidden);
}
