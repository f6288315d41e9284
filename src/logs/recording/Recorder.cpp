#include "Recorder.h"

#include <QDeadlineTimer>
#include <vector>

namespace {

using ToRecording = RecordingMailbox::ToRecording;
using ToRecorder = RecordingMailbox::ToRecorder;

ToRecording Item(ToRecording::Kind kind) {
    ToRecording item;
    item.kind = kind;
    return item;
}

// Recorders left to a disk that hangs. Their threads are kept where they can be found, never
// destroyed while they run.
std::vector<QThread*>& AbandonedThreads() {
    static auto* threads = new std::vector<QThread*>;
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
      thread_(new Thread), diskTimer_(this) {
    setup.files = std::make_unique<WatchedFileSystem>(std::move(setup.files), disk_);
    auto* worker = new RecordingWorker(std::move(setup), mailbox_);
    thread_->setObjectName(QStringLiteral("recording"));
    worker->moveToThread(thread_);
    thread_->worker = worker;
    connect(
        mailbox_.get(), &RecordingMailbox::RecordingHasMail, worker,
        [worker] { worker->TakeMail(); }, Qt::QueuedConnection);
    connect(
        mailbox_.get(), &RecordingMailbox::RecorderHasMail, this, [this] { TakeReports(); },
        Qt::QueuedConnection);
    diskTimer_.setInterval(DiskLook);
    connect(&diskTimer_, &QTimer::timeout, this, &Recorder::WatchDisk);
    thread_->start();
}

Recorder::~Recorder() {
    mailbox_->PutForRecording(Item(ToRecording::Kind::Shutdown));
    const bool ended =
        thread_->Join([this] { return disk_->WaitingMs() >= diskPatience_.count(); });
    if (ended) {
        delete thread_;
    } else {
        AbandonedThreads().push_back(thread_);
    }
}

void Recorder::Thread::run() {
    exec();
    delete worker;
    done_.store(true, std::memory_order_release);
}

bool Recorder::Thread::Join(const std::function<bool()>& giveUp) {
    while (!wait(QDeadlineTimer(DiskLook))) {
        if (giveUp()) {
            return false;
        }
    }
    (void)done_.load(std::memory_order_acquire); // true: run() is over
    return true;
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
    mailbox_->PutForRecording(std::move(start));
}

void Recorder::Stop() {
    recording_ = false;
    mailbox_->PutForRecording(Item(ToRecording::Kind::Stop));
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
    if (!mailbox_->PutForRecording(std::move(cycle))) {
        ++dropped_;
    }
}

void Recorder::TakeReports() {
    for (ToRecorder& report : mailbox_->TakeForRecorder()) {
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
