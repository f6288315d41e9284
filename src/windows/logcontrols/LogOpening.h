#pragma once

#include "LogJudgement.h"

#include <QObject>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>

// Judges a log (files, or folders of hour files) on a thread of its own, so that the UI thread,
// its port poll and the live check go on meanwhile, and hands the judgement to the thread that
// made it (the UI thread).
class LogOpening : public QObject {
    Q_OBJECT
public:
    explicit LogOpening(QObject* parent = nullptr);
    // Cancels a judging still running and waits for it: the rest of its rows are only read,
    // which takes a fraction of a second even for a week of hour files.
    ~LogOpening() override;

    // A log asked for while another is judged replaces it: only the last one is handed over.
    void Open(const QStringList& paths);
    bool Running() const { return thread_ != nullptr; }

signals:
    // On the thread that made the LogOpening.
    void Opened(std::shared_ptr<const LogJudgement> judgement);

private:
    void Launch(const QStringList& paths);
    void TakeOver(); // on the owner's thread

    std::unique_ptr<QThread> thread_;
    std::atomic<bool> cancel_{false};
    QStringList next_; // asked for while a judging ran

    // The judgement done, handed from the judging's thread to the owner's.
    std::mutex mutex_;
    std::shared_ptr<const LogJudgement> done_;
};
