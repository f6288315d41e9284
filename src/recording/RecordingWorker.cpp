/*
 * Runs one recording session at a time: Start opens it, Append feeds it cycles, and a repeating
 * timer ticks it between them. A running session that ends, by itself or by request, goes through
 * Ended, which stops the timer, releases the sleep inhibition and reports the stop.
 */
#include "RecordingWorker.h"

namespace {

// The session flushes once a second; ticking twice as often keeps a flush within 1.5 s of the
// last row when no cycle comes to carry it.
constexpr int TickMs = 500;
// Two ticks of 500 ms make one status a second.
constexpr int TicksPerStatus = 2;

} // namespace

RecordingWorker::RecordingWorker(Setup setup, std::atomic<int>& inFlight)
    : setup_(std::move(setup)), inFlight_(inFlight),
      session_(*setup_.files, setup_.clock, setup_.limits) {}

RecordingWorker::~RecordingWorker() = default;

void RecordingWorker::Start(const QString& folder, int generation) {
    // Made here, not in the constructor, so that the timer belongs to the thread that runs Start.
    if (!timer_) {
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, &RecordingWorker::Tick);
    }
    // Comes before generation_ changes, so that a recording still running has its stop reported
    // under its own number.
    Stop();
    generation_ = generation;
    if (auto stop = session_.Start(folder.toStdString(), setup_.program, setup_.port)) {
        emit Stopped(*stop, generation_);
        return;
    }
    timer_->start(TickMs);
    ticksSinceStatus_ = 0;
    emit StatusChanged(session_.Status());
    if (!sleep_ && setup_.sleepInhibition) {
        sleep_ = setup_.sleepInhibition();
    }
    if (sleep_) {
        sleep_->Acquire("Recording encoder cycles to " + folder.toStdString(),
                        [this](const std::optional<SleepProblem>& problem) {
                            if (problem && !sleepProblemSaid_) {
                                sleepProblemSaid_ = true;
                                emit SleepNotPrevented(*problem);
                            }
                        });
    }
}

void RecordingWorker::Append(const TShownValues& shown) {
    // Counted down before any return, so that a cycle arriving after the stop is counted off too.
    inFlight_.fetch_sub(1);
    if (!session_.Recording()) {
        return;
    }
    if (auto stop = session_.Append(shown)) {
        Ended(*stop);
    }
}

void RecordingWorker::Stop() {
    if (session_.Recording()) {
        Ended(session_.Stop());
    }
}

void RecordingWorker::Shutdown() {
    Stop();
    delete timer_;
    timer_ = nullptr;
    sleep_.reset();
}

void RecordingWorker::Tick() {
    if (auto stop = session_.Tick()) {
        Ended(*stop);
        return;
    }
    if (++ticksSinceStatus_ >= TicksPerStatus) {
        ticksSinceStatus_ = 0;
        emit StatusChanged(session_.Status());
    }
}

void RecordingWorker::Ended(const RecordingStop& stop) {
    timer_->stop();
    if (sleep_) {
        sleep_->Release();
    }
    emit Stopped(stop, generation_);
}
