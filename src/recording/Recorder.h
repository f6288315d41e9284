#pragma once

#include "EncValues.h"
#include "RecordingEvents.h"
#include "RecordingWorker.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>

// Records the cycles the main window shows into a folder of log files, unattended, on a thread
// of its own. Lives on the UI thread: Start, Stop and Record are called there, its signals
// arrive there. Record only hands a copy of the cycle on; it never waits for the disk. Cycles
// that find more than MaximumWaiting before them are dropped (a disk that hangs must not make
// the program's memory grow); the row after them then carries a gap mark, as after a stale
// cycle.
class Recorder : public QObject {
    Q_OBJECT
public:
    // About 18 minutes of cycles.
    static constexpr int MaximumWaiting = 4096;

    explicit Recorder(RecordingWorker::Setup setup, QObject* parent = nullptr);
    // Stops a recording (what is waiting is written and synced) and ends the thread.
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

signals:
    void StatusChanged(const RecordingStatus& status);
    void Stopped(const RecordingStop& stop);
    void SleepNotPrevented(const SleepProblem& problem);

    // To the recording thread.
    void StartRequested(const QString& folder, int generation);
    void StopRequested();
    void CycleToRecord(const TShownValues& shown);

private:
    QThread thread_;
    std::atomic<int> waiting_{0};
    RecordingWorker* worker_;
    bool recording_ = false;
    int generation_ = 0; // starts asked for
    long dropped_ = 0;
};
