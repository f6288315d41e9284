#include "Recorder.h"

#include <vector>

namespace {

ToRecording Item(ToRecording::Kind kind) {
    ToRecording item;
    item.kind = kind;
    return item;
}

// Recorders left to a disk that hangs. Their threads are kept where they can be found, never
// destroyed while they run.
std::vector<WorkerThread*>& AbandonedThreads() {
    static auto* threads = new std::vector<WorkerThread*>;
    return *threads;
}

// How often the UI thread looks at the disk while recording, and at the thread's end.
constexpr std::chrono::milliseconds DiskLook{250};

} // namespace

int Recorder::Abandoned() {
    return static_cast<int>(AbandonedThreads().size());
}

Recorder::Recorder(RecordingWorker::Setup setup, QObject* parent)
    : QObject(parent), mailbox_(std::make_shared<RecordingMailbox>()),
      disk_(std::make_shared<DiskWatch>()), diskPatience_(setup.limits.diskPatience),
      diskTimer_(this) {
    setup.files = std::make_unique<WatchedFileSystem>(std::move(setup.files), disk_);
    auto* worker = new RecordingWorker(std::move(setup), mailbox_);
    thread_ = std::make_unique<WorkerThread>(worker, QStringLiteral("recording"));
    connect(
        mailbox_.get(), &MailSignals::WorkerHasMail, worker, [worker] { worker->TakeMail(); },
        Qt::QueuedConnection);
    connect(
        mailbox_.get(), &MailSignals::HostHasMail, this, [this] { TakeReports(); },
        Qt::QueuedConnection);
    diskTimer_.setInterval(DiskLook);
    connect(&diskTimer_, &QTimer::timeout, this, &Recorder::WatchDisk);
    thread_->EnsureRunning();
}

Recorder::~Recorder() {
    // The worker writes and syncs what waits before the shutdown, and ends the thread's loop.
    mailbox_->PutForWorker(Item(ToRecording::Kind::Shutdown));
    if (!thread_->Join(DiskLook, [this] { return disk_->WaitingMs() >= diskPatience_.count(); })) {
        AbandonedThreads().push_back(thread_.release());
    }
}

RecordingWorker::Setup Recorder::StandardSetup(std::string program, std::string port) {
    RecordingWorker::Setup setup;
    setup.files = std::make_unique<PosixFileSystem>();
    setup.sleepInhibition = [] { return std::make_unique<LogindSleepInhibition>(); };
    setup.program = std::move(program);
    setup.port = std::move(port);
    return setup;
}

void Recorder::Start(const QString& folder) {
    recording_ = true;
    droppedAtStart_ = dropped_;
    lastStatus_ = RecordingStatus{};
    diskTimer_.start();
    ToRecording start = Item(ToRecording::Kind::Start);
    start.folder = folder.toStdString();
    start.generation = ++generation_;
    mailbox_->PutForWorker(std::move(start));
}

void Recorder::Stop() {
    recording_ = false;
    mailbox_->PutForWorker(Item(ToRecording::Kind::Stop));
}

void Recorder::Record(const ShownCycle& shown) {
    RecordMarked(shown, {});
}

void Recorder::RecordMarked(const ShownCycle& shown, const LogMarks& marks) {
    if (!recording_) {
        return;
    }
    ToRecording cycle = Item(ToRecording::Kind::Cycle);
    cycle.cycle = shown;
    cycle.marks = marks;
    if (!mailbox_->PutForWorker(std::move(cycle))) {
        ++dropped_;
    }
}

void Recorder::TakeReports() {
    for (ToRecorder& report : mailbox_->TakeForHost()) {
        switch (report.kind) {
        case ToRecorder::Kind::Status:
            lastStatus_ = report.status;
            Show(report.status);
            break;
        case ToRecorder::Kind::Stopped:
            // The stop of a recording before the latest start leaves that one running.
            if (report.generation == generation_) {
                recording_ = false;
                diskTimer_.stop();
            }
            emit Stopped(report.stop);
            break;
        case ToRecorder::Kind::SleepNotPrevented:
            emit SleepNotPrevented(report.sleepProblem);
            break;
        }
    }
}

void Recorder::WatchDisk() {
    // While the disk hangs, the recording thread reports nothing: the last status is said
    // again, with how long the disk has not answered and what was dropped.
    if (recording_ && disk_->WaitingMs() >= diskPatience_.count()) {
        Show(lastStatus_);
    }
}

void Recorder::Show(RecordingStatus status) {
    const std::int64_t waiting = disk_->WaitingMs();
    status.diskSilentMs = waiting >= diskPatience_.count() ? waiting : 0;
    status.dropped = static_cast<std::uint64_t>(dropped_ - droppedAtStart_);
    emit StatusChanged(status);
}
