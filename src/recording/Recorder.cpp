#include "Recorder.h"

#include "SerThread.h"

Recorder::Recorder(RecordingWorker::Setup setup, QObject* parent)
    : QObject(parent), worker_(new RecordingWorker(std::move(setup), waiting_)) {
    qRegisterMetaType<TShownValues>();
    qRegisterMetaType<RecordingStatus>();
    qRegisterMetaType<RecordingStop>();
    qRegisterMetaType<SleepProblem>();
    thread_.setObjectName(QStringLiteral("recording"));
    worker_->moveToThread(&thread_);
    connect(this, &Recorder::StartRequested, worker_, &RecordingWorker::Start,
            Qt::QueuedConnection);
    connect(this, &Recorder::StopRequested, worker_, &RecordingWorker::Stop, Qt::QueuedConnection);
    connect(this, &Recorder::CycleToRecord, worker_, &RecordingWorker::Append,
            Qt::QueuedConnection);
    connect(worker_, &RecordingWorker::StatusChanged, this, &Recorder::StatusChanged,
            Qt::QueuedConnection);
    connect(
        worker_, &RecordingWorker::Stopped, this,
        [this](const RecordingStop& stop, int generation) {
            // The stop of a recording before the latest start leaves that one running.
            if (generation == generation_) {
                recording_ = false;
            }
            emit Stopped(stop);
        },
        Qt::QueuedConnection);
    connect(worker_, &RecordingWorker::SleepNotPrevented, this, &Recorder::SleepNotPrevented,
            Qt::QueuedConnection);
    thread_.start();
}

Recorder::~Recorder() {
    // The UI thread waits here for the last write and sync, once, as the program ends.
    QMetaObject::invokeMethod(worker_, &RecordingWorker::Shutdown, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete worker_;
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
    emit StartRequested(folder, ++generation_);
}

void Recorder::Stop() {
    recording_ = false;
    emit StopRequested();
}

void Recorder::Record(const TShownValues& shown) {
    if (!recording_) {
        return;
    }
    if (waiting_.load() >= MaximumWaiting) {
        ++dropped_;
        return;
    }
    waiting_.fetch_add(1);
    emit CycleToRecord(shown);
}
