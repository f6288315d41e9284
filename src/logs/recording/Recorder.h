#pragma once

#include "CycleValues.h"
#include "DiskWatch.h"
#include "RecordingEvents.h"
#include "RecordingMailbox.h"
#include "RecordingWorker.h"
#include "WorkerThread.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

// Records the cycles the main window shows into a folder of log files, unattended, on a thread
// of its own. Lives on the UI thread: Start, Stop and Record are called there, its signals are
// emitted there. Record only puts a copy of the cycle into the recording's mailbox, whose
// queued signal wakes the recording thread; it never waits for the disk. A cycle that finds
// ToRecording::MaximumCycles waiting is dropped, and the row after it carries a gap mark,
// as after a stale cycle. A disk that hangs (a write or sync that does not return within
// RecordingLimits::diskPatience) is said in the status, with the cycles dropped meanwhile.
class Recorder : public QObject {
    Q_OBJECT
public:
    explicit Recorder(RecordingWorker::Setup setup, QObject* parent = nullptr);
    // Writes and syncs what waits, and ends the recording thread: the UI thread waits for that,
    // unless the disk hangs. Then the recording thread is left to end when the disk answers or
    // the process exits: what was synced before stays on the disk.
    ~Recorder() override;

    // Starts recording into an existing folder; StatusChanged follows once it writes, or
    // Stopped with why it could not start.
    void Start(const QString& folder);
    void Stop();
    bool Recording() const { return recording_; }
    // Cycles dropped because too many were waiting, since the recorder was made.
    long Dropped() const { return dropped_; }
    // Recorders whose thread was left waiting for a disk that hangs, since the program started.
    static int Abandoned();

    // The standard setup: POSIX files, the real clocks and limits, systemd-logind's inhibitor.
    static RecordingWorker::Setup StandardSetup(std::string program, std::string port);

public slots:
    void Record(const ShownCycle& shown);
    // The same, with what happened before this cycle that the cycle itself does not carry.
    void RecordMarked(const ShownCycle& shown, const LogMarks& marks);

signals:
    void StatusChanged(const RecordingStatus& status);
    void Stopped(const RecordingStop& stop);
    // Once per recorder: the system could not be asked to stay awake while recording.
    void SleepNotPrevented(const SleepProblem& problem);

private:
    void TakeReports();
    void WatchDisk();
    void Show(RecordingStatus status);

    std::shared_ptr<RecordingMailbox> mailbox_;
    std::shared_ptr<DiskWatch> disk_;
    std::chrono::milliseconds diskPatience_;
    // The recording thread (named "recording"), where the worker runs and ends. Deleted with the
    // recorder, unless it is left to a disk that hangs.
    std::unique_ptr<WorkerThread> thread_;
    QTimer diskTimer_;
    RecordingStatus lastStatus_;
    bool recording_ = false;
    int generation_ = 0; // starts asked for
    long dropped_ = 0;
    long droppedAtStart_ = 0;
};
