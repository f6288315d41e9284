// The position server's mailbox stays small whichever side lags: the server finds only the
// newest cycle, the host the last count and the last command, and every start and stop in order.

#include "PositionMailbox.h"

#include "KnownCycles.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using ToServer = PositionToServer;
using ToHost = PositionToHost;

// Checks that mail piling up on a side that does not read stays at one entry for each kind that
// may be replaced, while starts and stops are kept in their order. Each test puts thousands of
// messages before taking once, then looks at the few that remain and at the number of wake-up
// signals.
TEST(PositionMailbox, AServerThatLagsFindsTheNewestCycleAndEveryStartAndStop) {
    PositionMailbox box;
    QSignalSpy wakeUps(&box, &MailSignals::WorkerHasMail);
    ToServer start;
    start.kind = ToServer::Kind::Start;
    ToServer stop;
    stop.kind = ToServer::Kind::Stop;
    box.PutForWorker(start);
    for (int i = 0; i < 10000; ++i) {
        // The kind is left at its default, which the check below shows to be Cycle.
        ToServer cycle;
        cycle.shown = CycleAt(i, 0);
        box.PutForWorker(cycle);
    }
    box.PutForWorker(stop);
    // 10002 messages went in before the first take, yet the server is woken once, so one wake-up
    // has to be answered by taking all the mail.
    EXPECT_EQ(wakeUps.count(), 1);
    const std::deque<ToServer> taken = box.TakeForWorker();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].kind, ToServer::Kind::Start);
    EXPECT_EQ(taken[1].kind, ToServer::Kind::Cycle);
    EXPECT_EQ(taken[1].shown.AzBin, 9999);
    EXPECT_EQ(taken[2].kind, ToServer::Kind::Stop);
}

TEST(PositionMailbox, AHostThatLagsFindsTheLastCountAndTheLastCommand) {
    PositionMailbox box;
    QSignalSpy wakeUps(&box, &MailSignals::HostHasMail);
    ToHost listening;
    listening.kind = ToHost::Kind::Listening;
    box.PutForHost(listening);
    // Commands and counts alternate, so a newer one must replace the older of its kind even with
    // the other kind put in between.
    for (int i = 0; i < 10000; ++i) {
        ToHost command;
        command.kind = ToHost::Kind::Command;
        command.command = QByteArray::number(i);
        box.PutForHost(command);
        ToHost clients;
        clients.kind = ToHost::Kind::Clients;
        clients.clients = i % 9;
        box.PutForHost(clients);
    }
    EXPECT_EQ(wakeUps.count(), 1);
    const std::deque<ToHost> taken = box.TakeForHost();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].kind, ToHost::Kind::Listening);
    EXPECT_EQ(taken[1].command, "9999");
    // The remainder is 0, so the last count must win even when it is lower than those before it.
    EXPECT_EQ(taken[2].clients, 9999 % 9);
}

} // namespace
