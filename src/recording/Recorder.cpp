/*
 * Drives recording by mail: requests go into a shared mailbox, a worker on its own thread is woken
 * by a queued signal to take them, and its reports come back the same way and are emitted again as
 * signals. A count of starts travels with each start and returns with its stop, so a late stop can
 * be told from the current one. The destructor posts a shutdown and blocks until the thread has
 * finished.
 */
#include "Recorder.h"

namespace {

using ToRecording = RecordingMailbox::ToRecording;
using ToRecorder = RecordingMailbox::ToRecorder;

ToRecording Item(ToRecording::Kind kind) {
    ToRecording item;
    item.kind = kind;
    return item;
}

} // namespace

Recorder::Recorder(RecordingWorker::Setup setup, QObject* parent)
    : QObject(parent), mailbox_(std::make_shared<RecordingMailbox>()) {
    // Made without a parent, since moveToThread refuses an object that has one; run() deletes it.
    auto* worker = new RecordingWorker(std::move(setup), mailbox_);
    thread_.setObjectName(QStringLiteral("recording"));
    worker->moveToThread(&thread_);
    thread_.worker = worker;
    connect(
        mailbox_.get(), &RecordingMailbox::RecordingHasMail, worker,
        [worker] { worker->TakeMail(); }, Qt::QueuedConnection);
    connect(
        mailbox_.get(), &RecordingMailbox::RecorderHasMail, this, [this] { TakeReports(); },
        Qt::QueuedConnection);
    // Started last, once worker is set and both connections exist, because run() reads worker.
    thread_.start();
}

Recorder::~Recorder() {
    mailbox_->PutForRecording(Item(ToRecording::Kind::Shutdown));
    thread_.Join();
}

void Recorder::Thread::run() {
    exec();
    delete worker;
    done_.store(true, std::memory_order_release);
}

void Recorder::Thread::Join() {
    wait();
    (void)done_.load(std::memory_order_acquire); // true: run() is over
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
    ToRecording start = Item(ToRecording::Kind::Start);
    start.folder = folder.toStdString();
    // Counted up before sending: after two starts generation_ is 2, so the first one's stop,
    // carrying 1, is still emitted but leaves recording_ true.
    start.generation = ++generation_;
    mailbox_->PutForRecording(std::move(start));
}

void Recorder::Stop() {
    recording_ = false;
    mailbox_->PutForRecording(Item(ToRecording::Kind::Stop));
}

void Recorder::Record(const TShownValues& shown) {
    RecordMarked(shown, {});
}

void Recorder::RecordMarked(const TShownValues& shown, const LogMarks& marks) {
    // Cycles outside a recording are neither sent nor counted as dropped.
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
            emit StatusChanged(report.status);
            break;
        case ToRecorder::Kind::Stopped:
            // The stop of a recording before the latest start leaves that one running.
            if (report.generation == generation_) {
                recording_ = false;
            }
            emit Stopped(report.stop);
            break;
        case ToRecorder::Kind::SleepNotPrevented:
            emit SleepNotPrevented(report.sleepProblem);
            break;
        }
    }
}
