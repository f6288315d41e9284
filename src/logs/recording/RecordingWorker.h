#pragma once

#include "RecordingMailbox.h"
#include "RecordingSession.h"
#include "SleepInhibition.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

// The recording's side of the recorder: lives on the recording thread and runs the session
// there, so that no write, flush or sync ever waits on the UI thread. It takes its work from
// the mailbox when woken, and puts its reports there.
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

    RecordingWorker(Setup setup, std::shared_ptr<RecordingMailbox> mailbox);
    ~RecordingWorker() override;

    // Recording thread: everything waiting in the mailbox, in order.
    void TakeMail();

private:
    void Start(const std::string& folder, int generation);
    void Stop();
    void Tick();
    void Ended(const RecordingStop& stop);
    void Report(ToRecorder item);

    Setup setup_;
    std::shared_ptr<RecordingMailbox> mailbox_;
    RecordingSession session_;
    std::unique_ptr<SleepInhibition> sleep_;
    QTimer* timer_ = nullptr;
    bool sleepProblemSaid_ = false;
    int generation_ = 0;
    int ticksSinceStatus_ = 0;
};
