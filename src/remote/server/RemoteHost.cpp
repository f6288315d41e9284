/*
 * Carries calls and reports between the host's thread and the server's through one mailbox, so
 * neither side calls the other directly. A call becomes an item in the box, and WorkerHasMail has
 * Deliver work through the waiting items in the server's thread. The server's signals become items
 * in the same way, and TakeReports emits them again as the host's own. active_ follows what was
 * asked rather than what the server has done so far, and decides whether Publish sends a message
 * or holds it back.
 */
#include "RemoteHost.h"

#include "RemoteServer.h"

namespace {

using ToServer = RemoteMailbox::ToWorker;
using ToHost = RemoteMailbox::ToHost;

ToServer Item(ToServer::Kind kind) {
    ToServer item;
    item.kind = kind;
    return item;
}

// Runs in the server's thread: does what the UI thread asked, in the order asked.
void Deliver(RemoteServer& server, RemoteMailbox& box) {
    for (ToServer& item : box.TakeForWorker()) {
        switch (item.kind) {
        case ToServer::Kind::Start:
            server.Start(item.settings);
            break;
        case ToServer::Kind::Stop:
            server.Stop();
            break;
        case ToServer::Kind::Message:
            server.Publish(item.message);
            break;
        // The counts are read here, between two other items, so they show the server after
        // everything asked before them.
        case ToServer::Kind::CountsWanted: {
            ToHost report;
            report.kind = ToHost::Kind::Counts;
            report.counts = server.Counts();
            box.PutForHost(std::move(report));
            break;
        }
        }
    }
}

} // namespace

// The server is made without a parent, since a QObject that has one cannot be moved to another
// thread. Members are set up in the order the class declares them, so server_ exists before
// thread_ is given it.
RemoteHost::RemoteHost(PageContent page, RemoteLimits limits, QObject* parent)
    : QObject(parent), mailbox_(std::make_shared<RemoteMailbox>()),
      server_(new RemoteServer(std::move(page), limits)),
      thread_(server_, QStringLiteral("remote view")) {
    // The lambdas below run in the server's thread, so they capture the server and a share of the
    // mailbox, not the host.
    RemoteServer* server = server_;
    const std::shared_ptr<RemoteMailbox> box = mailbox_;
    connect(
        box.get(), &MailSignals::WorkerHasMail, server_, [server, box] { Deliver(*server, *box); },
        Qt::QueuedConnection);

    // The server's reports, in its thread, go into the mailbox; the host is woken for them.
    const auto report = [box](ToHost item) { box->PutForHost(std::move(item)); };
    // A direct connection runs the lambda inside the server's emit, and the item copies the
    // arguments, which are references valid only during that call.
    connect(
        server_, &RemoteServer::Listening, server_,
        [report](const ListeningAt& at) {
            ToHost item;
            item.kind = ToHost::Kind::Listening;
            item.at = at;
            report(std::move(item));
        },
        Qt::DirectConnection);
    connect(
        server_, &RemoteServer::StartFailed, server_,
        [report](StartProblem problem, const QString& detail) {
            ToHost item;
            item.kind = ToHost::Kind::StartFailed;
            item.problem = problem;
            item.detail = detail;
            report(std::move(item));
        },
        Qt::DirectConnection);
    connect(
        server_, &RemoteServer::Stopped, server_,
        [report] {
            ToHost item;
            item.kind = ToHost::Kind::Stopped;
            report(std::move(item));
        },
        Qt::DirectConnection);
    connect(
        server_, &RemoteServer::ViewerCountChanged, server_,
        [report](int viewers) {
            ToHost item;
            item.kind = ToHost::Kind::Viewers;
            item.viewers = viewers;
            report(std::move(item));
        },
        Qt::DirectConnection);
    connect(
        server_, &RemoteServer::ActionRequested, server_,
        [report](RemoteAction action) {
            ToHost item;
            item.kind = ToHost::Kind::Action;
            item.action = action;
            report(std::move(item));
        },
        Qt::DirectConnection);
    connect(box.get(), &MailSignals::HostHasMail, this, &RemoteHost::TakeReports,
            Qt::QueuedConnection);
}

// The server and its thread end as thread_ goes.
RemoteHost::~RemoteHost() = default;

void RemoteHost::EnsureRunning() {
    thread_.EnsureRunning();
}

void RemoteHost::Start(const ListenSettings& settings) {
    EnsureRunning();
    active_ = true;
    // Kept messages go ahead of the start, so the server already holds them when its first viewer
    // connects.
    for (auto& [kind, message] : keptWhileOff_) {
        ToServer item = Item(ToServer::Kind::Message);
        item.message = std::move(message);
        mailbox_->PutForWorker(std::move(item));
    }
    keptWhileOff_.clear();
    ToServer start = Item(ToServer::Kind::Start);
    start.settings = settings;
    mailbox_->PutForWorker(std::move(start));
}

// Publish holds messages back from here on, though the server stops only when it reaches the item.
// If the thread never ran there is nothing to stop, and no Stopped follows.
void RemoteHost::Stop() {
    active_ = false;
    if (thread_.Running()) {
        mailbox_->PutForWorker(Item(ToServer::Kind::Stop));
    }
}

void RemoteHost::Publish(const RemoteMessage& message) {
    if (active_) {
        ToServer item = Item(ToServer::Kind::Message);
        item.message = message;
        mailbox_->PutForWorker(std::move(item));
    } else if (message.keep) {
        // Two kept messages of kind "cycle" given while off leave only the second here.
        keptWhileOff_[message.kind] = message;
    }
}

void RemoteHost::RequestCounts() {
    // Counts can be asked for before the first Start, so the thread may have to be started to
    // answer.
    EnsureRunning();
    mailbox_->PutForWorker(Item(ToServer::Kind::CountsWanted));
}

void RemoteHost::TakeReports() {
    for (ToHost& item : mailbox_->TakeForHost()) {
        switch (item.kind) {
        case ToHost::Kind::Listening:
            emit Listening(item.at);
            break;
        case ToHost::Kind::StartFailed:
            // From here Publish holds kept messages back again, ready for the next Start.
            active_ = false;
            emit StartFailed(item.problem, item.detail);
            break;
        // active_ is left alone: a Start while the server runs stops it first, so Stopped also
        // arrives in the middle of a restart, followed by Listening or StartFailed.
        case ToHost::Kind::Stopped:
            emit Stopped();
            break;
        case ToHost::Kind::Viewers:
            // Set before the signal, so that a slot calling Viewers() gets the new number.
            viewers_ = item.viewers;
            emit ViewerCountChanged(item.viewers);
            break;
        case ToHost::Kind::Action:
            emit ActionRequested(item.action);
            break;
        case ToHost::Kind::Counts:
            emit CountsReported(item.counts);
            break;
        }
    }
}
