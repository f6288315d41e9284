/*
 * Runs one recording at a time on its own thread. TakeMail works through the mailbox in order and
 * drives the session with each start, cycle and stop, while the timer calls Tick between cycles.
 * Whether a recording ends on request, fails to start, or is ended by Append or Tick, it goes
 * through Ended, which stops the timer, releases the sleep lock and reports the stop.
 */
#include "RecordingWorker.h"

#include <QThread>

namespace {

// The session flushes once a second; ticking twice as often keeps a flush within 1.5 s of the
// last row when no cycle comes to carry it.
constexpr int TickMs = 500;
// Two ticks of 500 ms make one status report a second.
constexpr int TicksPerStatus = 2;

} // namespace

// session_ is built from setup_, not from the moved-from parameter, so setup_ must stay declared
// before it, and setup.files must not be null.
RecordingWorker::RecordingWorker(Setup setup, std::shared_ptr<RecordingMailbox> mailbox)
    : setup_(std::move(setup)), mailbox_(std::move(mailbox)),
      session_(*setup_.files, setup_.clock, setup_.limits), timer_(new QTimer(this)) {
    connect(timer_, &QTimer::timeout, this, &RecordingWorker::Tick);
}

RecordingWorker::~RecordingWorker() = default;

void RecordingWorker::TakeMail() {
    for (ToRecording& item : mailbox_->TakeForWorker()) {
        switch (item.kind) {
        case ToRecording::Kind::Start:
            Start(item.folder, item.generation);
            break;
        case ToRecording::Kind::Cycle:
            // Append may end the recording while more cycles wait in the same batch; those are
            // dropped here.
            if (session_.Recording()) {
                if (auto stop = session_.Append(item.cycle, item.marks)) {
                    Ended(*stop);
                }
            }
            break;
        case ToRecording::Kind::Stop:
            Stop();
            break;
        case ToRecording::Kind::Shutdown:
            Stop();
            // Destroys the inhibition on the thread that made it, before that thread's event loop
            // quits. Items after a Shutdown are not handled.
            sleep_.reset();
            QThread::currentThread()->quit();
            return;
        }
    }
}

void RecordingWorker::Start(const std::string& folder, int generation) {
    // Must come before generation_ changes, so that the Stopped report of a running recording
    // carries its own generation, not the new one's.
    Stop();
    generation_ = generation;
    if (auto stop = session_.Start(folder, setup_.program, setup_.port)) {
        Ended(*stop);
        return;
    }
    timer_->start(TickMs);
    ticksSinceStatus_ = 0;
    ToRecorder status;
    status.status = session_.Status();
    Report(std::move(status));
    // Made once and kept for later recordings; Ended only releases it.
    if (!sleep_ && setup_.sleepInhibition) {
        sleep_ = setup_.sleepInhibition();
    }
    if (sleep_) {
        sleep_->Acquire("Recording encoder cycles to " + folder,
                        [this](const std::optional<SleepProblem>& problem) {
                            // The flag is not reset, so repeated recordings report the problem
                            // once per worker.
                            if (problem && !sleepProblemSaid_) {
                                sleepProblemSaid_ = true;
                                ToRecorder said;
                                said.kind = ToRecorder::Kind::SleepNotPrevented;
                                said.sleepProblem = *problem;
                                Report(std::move(said));
                            }
                        });
    }
}

void RecordingWorker::Stop() {
    if (session_.Recording()) {
        Ended(session_.Stop());
    }
}

void RecordingWorker::Tick() {
    if (auto stop = session_.Tick()) {
        Ended(*stop);
        return;
    }
    if (++ticksSinceStatus_ >= TicksPerStatus) {
        ticksSinceStatus_ = 0;
        ToRecorder status;
        status.status = session_.Status();
        Report(std::move(status));
    }
}

void RecordingWorker::Ended(const RecordingStop& stop) {
    timer_->stop();
    if (sleep_) {
        sleep_->Release();
    }
    ToRecorder ended;
    ended.kind = ToRecorder::Kind::Stopped;
    ended.stop = stop;
    ended.generation = generation_;
    Report(std::move(ended));
}

void RecordingWorker::Report(ToRecorder item) {
    mailbox_->PutForHost(std::move(item));
}
