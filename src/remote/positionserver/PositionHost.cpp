/*
 * Runs a PositionServer on its own thread and passes everything between it and the UI thread
 * through a shared mailbox. Start, Stop and Publish put in items that Deliver takes out on the
 * server's thread and turns into calls; the server's signals travel back as items that TakeReports
 * emits again as the host's own. A queued signal wakes each side. The host's own fields are used
 * on the UI side only, so they need no lock.
 */
#include "PositionHost.h"

#include "PositionServer.h"

namespace {

using ToServer = PositionToServer;
using ToHost = PositionToHost;

ToServer Item(ToServer::Kind kind) {
    ToServer item;
    item.kind = kind;
    return item;
}

ToServer CycleItem(const ShownCycle& shown) {
    ToServer item = Item(ToServer::Kind::Cycle);
    item.shown = shown;
    return item;
}

// Runs in the server's thread: does what the UI thread asked, in the order asked.
void Deliver(PositionServer& server, PositionMailbox& box) {
    for (ToServer& item : box.TakeForWorker()) {
        switch (item.kind) {
        case ToServer::Kind::Start:
            server.Start(item.settings);
            break;
        case ToServer::Kind::Stop:
            server.Stop();
            break;
        case ToServer::Kind::Cycle:
            server.Take(item.shown);
            break;
        }
    }
}

// Runs in the server's thread: its reports go into the mailbox, which wakes the host.
void ReportTo(PositionServer& server, const std::shared_ptr<PositionMailbox>& box) {
    // Each connection below copies this lambda and with it a share of the mailbox, so the mailbox
    // lasts as long as the server can report.
    const auto report = [box](ToHost item) { box->PutForHost(std::move(item)); };
    // With a direct connection the item is put in on the thread that emits, before the emit
    // returns, so reports enter the mailbox in the order the server made them.
    const auto direct = Qt::DirectConnection;
    QObject::connect(
        &server, &PositionServer::Listening, &server,
        [report](const ListenSettings& at) {
            ToHost item;
            item.kind = ToHost::Kind::Listening;
            item.at = at;
            report(std::move(item));
        },
        direct);
    QObject::connect(
        &server, &PositionServer::StartFailed, &server,
        [report](StartProblem problem, const QString& detail) {
            ToHost item;
            item.kind = ToHost::Kind::StartFailed;
            item.problem = problem;
            item.detail = detail;
            report(std::move(item));
        },
        direct);
    QObject::connect(
        &server, &PositionServer::Stopped, &server,
        [report] {
            ToHost item;
            item.kind = ToHost::Kind::Stopped;
            report(std::move(item));
        },
        direct);
    QObject::connect(
        &server, &PositionServer::ClientCountChanged, &server,
        [report](int clients) {
            ToHost item;
            item.kind = ToHost::Kind::Clients;
            item.clients = clients;
            report(std::move(item));
        },
        direct);
    QObject::connect(
        &server, &PositionServer::CommandReceived, &server,
        [report](const QByteArray& line) {
            ToHost item;
            item.kind = ToHost::Kind::Command;
            item.command = line;
            report(std::move(item));
        },
        direct);
}

} // namespace

PositionHost::PositionHost(PositionLimits limits, QObject* parent)
    : QObject(parent), mailbox_(std::make_shared<PositionMailbox>()),
      server_(new PositionServer(limits)), thread_(server_, QStringLiteral("position server")) {
    // The lambda below runs on the server's thread, so it captures these locals and not the host,
    // whose fields belong to the UI thread.
    PositionServer* server = server_;
    const std::shared_ptr<PositionMailbox> box = mailbox_;
    // Having server_ as the context makes the queued call run on the thread the server lives in,
    // and ends the connection when the server is destroyed.
    connect(
        box.get(), &MailSignals::WorkerHasMail, server_, [server, box] { Deliver(*server, *box); },
        Qt::QueuedConnection);
    ReportTo(*server_, box);
    connect(box.get(), &MailSignals::HostHasMail, this, &PositionHost::TakeReports,
            Qt::QueuedConnection);
}

// The server and its thread end as thread_ goes: its destructor stops it, which disconnects
// every client.
PositionHost::~PositionHost() = default;

void PositionHost::Start(const ListenSettings& settings) {
    // Stop leaves the thread running, so a later Start can find it already there.
    thread_.EnsureRunning();
    active_ = true;
    // The cycle kept while off goes in ahead of the start, so that the server already has a
    // position when it begins to listen. It is then cleared, because later cycles are sent
    // directly.
    if (keptWhileOff_) {
        mailbox_->PutForWorker(CycleItem(*keptWhileOff_));
        keptWhileOff_.reset();
    }
    ToServer start = Item(ToServer::Kind::Start);
    start.settings = settings;
    mailbox_->PutForWorker(std::move(start));
}

void PositionHost::Stop() {
    // Cleared at once, without waiting for the server's Stopped report, so that cycles published
    // from now on are kept here instead of sent.
    active_ = false;
    // If the thread is not running there is no server at work to stop, and no item is left waiting
    // for a later start.
    if (thread_.Running()) {
        mailbox_->PutForWorker(Item(ToServer::Kind::Stop));
    }
}

void PositionHost::Publish(const ShownCycle& shown) {
    // While off, each cycle replaces the one kept before it, so just the newest waits for the next
    // Start and the server's thread is not woken.
    if (active_) {
        mailbox_->PutForWorker(CycleItem(shown));
    } else {
        keptWhileOff_ = shown;
    }
}

// Runs on the host's thread, so slots connected to these signals need not deal with the server's
// thread.
void PositionHost::TakeReports() {
    for (ToHost& item : mailbox_->TakeForHost()) {
        switch (item.kind) {
        case ToHost::Kind::Listening:
            emit Listening(item.at);
            break;
        case ToHost::Kind::StartFailed:
            // A failed start counts as off again: Publish goes back to keeping the newest cycle
            // until the next Start.
            active_ = false;
            emit StartFailed(item.problem, item.detail);
            break;
        case ToHost::Kind::Stopped:
            emit Stopped();
            break;
        case ToHost::Kind::Clients:
            // Stored before the signal goes out, so the host already holds the new count while the
            // slots run.
            clients_ = item.clients;
            emit ClientCountChanged(item.clients);
            break;
        case ToHost::Kind::Command:
            emit CommandReceived(item.command);
            break;
        }
    }
}
