// The mailbox between the UI thread and the server's thread: order, wake-ups, and that it stays
// small whichever side lags.

#include "RemoteMailbox.h"

#include <QSignalSpy>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using ToServer = RemoteMailbox::ToWorker;
using ToHost = RemoteMailbox::ToHost;

ToServer Message(const QString& kind, const QString& text) {
    ToServer item;
    item.kind = ToServer::Kind::Message;
    item.message = {kind, text, false};
    return item;
}

// For the kinds that carry no text; the message is left as constructed, and Contents() never reads
// it for them.
ToServer Command(ToServer::Kind kind) {
    ToServer item;
    item.kind = kind;
    return item;
}

// Flattens what was taken into one list, a message as "kind=text" and a command as a bare word, so
// that a single comparison checks kinds, texts and order together.
QStringList Contents(const std::deque<ToServer>& items) {
    QStringList out;
    for (const ToServer& i : items) {
        switch (i.kind) {
        case ToServer::Kind::Start:
            out.append("start");
            break;
        case ToServer::Kind::Stop:
            out.append("stop");
            break;
        case ToServer::Kind::CountsWanted:
            out.append("counts");
            break;
        case ToServer::Kind::Message:
            out.append(i.message.kind + "=" + i.message.text);
            break;
        }
    }
    return out;
}

TEST(RemoteMailbox, WakesOnlyWhenItWasEmptyAndKeepsTheOrderOfStartsAndStops) {
    RemoteMailbox box;
    // The spy has to exist before the first put, since that is the one expected to signal.
    QSignalSpy wakeUps(&box, &RemoteMailbox::WorkerHasMail);
    box.PutForWorker(Message("hello", "h"));
    box.PutForWorker(Command(ToServer::Kind::Start));
    box.PutForWorker(Message("cycle", "c1"));
    // Takes the place of c1, which has the same kind and no start or stop after it.
    box.PutForWorker(Message("cycle", "c2"));
    box.PutForWorker(Command(ToServer::Kind::Stop));
    // Must not replace c2: the stop lies between them, and merging across it would move a message
    // to the other side of a command.
    box.PutForWorker(Message("cycle", "c3"));
    EXPECT_EQ(wakeUps.count(), 1);
    EXPECT_EQ(Contents(box.TakeForWorker()),
              QStringList({"hello=h", "start", "cycle=c2", "stop", "cycle=c3"}));
    // Taking empties the box, which is what arms the next wake-up.
    EXPECT_TRUE(box.TakeForWorker().empty());
    box.PutForWorker(Message("cycle", "c4"));
    EXPECT_EQ(wakeUps.count(), 2) << "empty again: wake again";
}

TEST(RemoteMailbox, AServerThatLagsFindsOneMessageOfEachKind) {
    RemoteMailbox box;
    for (int i = 0; i < 100000; ++i) {
        box.PutForWorker(Message(i % 3 ? "cycle" : "wiggle", QString::number(i)));
    }
    // Multiples of 3 are "wiggle", so 99999 is the last of those and 99998 the last "cycle".
    // Wiggle comes first because 0 opened its place and later ones replaced it there rather than
    // joining the end.
    EXPECT_EQ(Contents(box.TakeForWorker()), QStringList({"wiggle=99999", "cycle=99998"}));
}

TEST(RemoteMailbox, AHostThatLagsFindsTheLastCountOfViewersAndEveryStartAndStop) {
    RemoteMailbox box;
    QSignalSpy wakeUps(&box, &RemoteMailbox::HostHasMail);
    ToHost listening;
    listening.kind = ToHost::Kind::Listening;
    box.PutForHost(listening);
    for (int n = 1; n <= 8; ++n) {
        ToHost viewers;
        viewers.kind = ToHost::Kind::Viewers;
        viewers.viewers = n;
        box.PutForHost(viewers);
    }
    ToHost action;
    action.kind = ToHost::Kind::Action;
    action.action = RemoteAction::StartWiggleTest;
    box.PutForHost(action);
    action.action = RemoteAction::StopWiggleTest;
    // Only the later action is expected to remain, in one place.
    box.PutForHost(action);
    ToHost stopped;
    stopped.kind = ToHost::Kind::Stopped;
    box.PutForHost(stopped);
    const std::deque<ToHost> got = box.TakeForHost();
    EXPECT_EQ(wakeUps.count(), 1);
    // Twelve puts shrink to four items; the assertion ends the test here on a smaller count,
    // before the indexing below.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].kind, ToHost::Kind::Listening);
    EXPECT_EQ(got[1].kind, ToHost::Kind::Viewers);
    EXPECT_EQ(got[1].viewers, 8);
    EXPECT_EQ(got[2].action, RemoteAction::StopWiggleTest);
    EXPECT_EQ(got[3].kind, ToHost::Kind::Stopped);
}

} // namespace
