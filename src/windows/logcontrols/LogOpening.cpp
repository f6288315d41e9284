#include "LogOpening.h"

LogOpening::LogOpening(QObject* parent) : QObject(parent) {}

LogOpening::~LogOpening() {
    if (thread_) {
        cancel_ = true;
        thread_->wait();
    }
}

void LogOpening::Open(const QStringList& paths) {
    if (thread_) {
        next_ = paths;
        cancel_ = true;
        return;
    }
    Launch(paths);
}

void LogOpening::Launch(const QStringList& paths) {
    std::vector<std::string> logs;
    for (const QString& p : paths) {
        logs.push_back(p.toStdString());
    }
    cancel_ = false;
    thread_.reset(QThread::create([this, logs = std::move(logs)] {
        // The judging's thread: reads the files and feeds its own line check, then hands the
        // judgement over under the mutex and wakes the owner's thread with a queued call that
        // carries nothing.
        auto judgement = std::make_shared<const LogJudgement>(
            JudgeLogs(logs, LineCheck::DefaultJumpDivisor, &cancel_));
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = std::move(judgement);
        }
        QMetaObject::invokeMethod(this, &LogOpening::TakeOver, Qt::QueuedConnection);
    }));
    thread_->start();
}

void LogOpening::TakeOver() {
    std::shared_ptr<const LogJudgement> judgement;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        judgement = std::move(done_);
    }
    thread_->wait(); // it has only its return left to do
    thread_.reset();
    if (!next_.isEmpty()) {
        const QStringList paths = next_;
        next_.clear();
        Launch(paths); // the judgement just done was cancelled for this one
        return;
    }
    emit Opened(std::move(judgement));
}
