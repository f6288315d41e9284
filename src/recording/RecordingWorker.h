#pragma once

#include "EncValues.h"
#include "RecordingEvents.h"
#include "RecordingSession.h"
#include "SleepInhibition.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

// The recording's side of the recorder: lives on the recording thread and runs the session
// there, so that no write, flush or sync ever waits on the UI thread. Its slots are reached
// through queued connections only; its signals carry copies back.
class RecordingWorker : public QObject {
    Q_OBJECT
public:
    struct Setup {
        std::unique_ptr<RecordingFileSystem> files;
        RecordingClock clock;
        RecordingLimits limits;
        // Made on the recording thread when first needed.
        std::function<std::unique_ptr<SleepInhibition>()> sleepInhibition;
        std::string program, port;
    };

    RecordingWorker(Setup setup, std::atomic<int>& inFlight);
    ~RecordingWorker() override;

public slots:
    // generation: the recorder's count of its starts, handed back with the stop.
    void Start(const QString& folder, int generation);
    void Append(const TShownValues& shown);
    void Stop();
    // Stops and lets go of everything that belongs to the recording thread, before it ends.
    void Shutdown();

signals:
    void StatusChanged(const RecordingStatus& status);
    void Stopped(const RecordingStop& stop, int generation);
    // Once per recorder: the system could not be asked to stay awake while recording.
    void SleepNotPrevented(const SleepProblem& problem);

private:
    void Tick();
    void Ended(const RecordingStop& stop);

    Setup setup_;
    std::atomic<int>& inFlight_;
    RecordingSession session_;
    std::unique_ptr<SleepInhibition> sleep_;
    QTimer* timer_ = nullptr;
    bool sleepProblemSaid_ = false;
    int generation_ = 0;
    int ticksSinceStatus_ = 0;
};
