#pragma once

#include "EncValues.h"
#include "RecordingEvents.h"
#include "RecordingMailbox.h"
#include "RecordingWorker.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>

// Records the cycles the main window shows into a folder of log files, unattended, on a thread
// of its own. Lives on the UI thread: Start, Stop and Record are called there, its signals are
// emitted there. Record only puts a copy of the cycle into the recording's mailbox, whose
// queued signal wakes the recording thread; it never waits for the disk. A cycle that finds
// RecordingMailbox::MaximumCycles waiting is dropped, and the row after it carries a gap mark,
// as after a stale cycle.
class Recorder : public QObject {
    Q_OBJECT
public:
    explicit Recorder(RecordingWorker::Setup setup, QObject* parent = nullptr);
    // Writes and syncs what waits, and ends the recording thread: the UI thread waits for that.
    ~Recorder() override;

    // Starts recording into an existing folder; StatusChanged follows once it writes, or
    // Stopped with why it could not start.
    void Start(const QString& folder);
    void Stop();
    bool Recording() const { return recording_; }
    // Cycles dropped because too many were waiting, since the recorder was made.
    long Dropped() const { return dropped_; }

    // The standard setup: POSIX files, the real clocks and limits, systemd-logind's inhibitor.
    static RecordingWorker::Setup StandardSetup(std::string program, std::string port);

public slots:
    void Record(const TShownValues& shown);
    // The same, with what happened before this cycle that the cycle itself does not carry.
    void RecordMarked(const TShownValues& shown, const LogMarks& marks);

signals:
    void StatusChanged(const RecordingStatus& status);
    void Stopped(const RecordingStop& stop);
    // Once per recorder: the system could not be asked to stay awake while recording.
    void SleepNotPrevented(const SleepProblem& problem);

private:
    // The recording thread: runs the worker's event loop, and deletes the worker in that thread
    // once the loop has ended. It says that it is done through an atomic as well, which orders
    // all it did before whatever follows Join: ThreadSanitizer cannot see QThread::wait's own
    // ordering.
    class Thread : public QThread {
    public:
        RecordingWorker* worker = nullptr;
        void Join();

    private:
        void run() override;
        std::atomic<bool> done_{false};
    };

    void TakeReports();

    std::shared_ptr<RecordingMailbox> mailbox_;
    Thread thread_;
    bool recording_ = false;
    int generation_ = 0; // starts asked for
    long dropped_ = 0;
};
