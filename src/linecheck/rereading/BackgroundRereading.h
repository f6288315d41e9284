#pragma once

#include "LineCheck.h"

#include <QObject>
#include <QThread>
#include <memory>
#include <mutex>
#include <optional>

// Reads the line check's record again under a new jump threshold on a thread of its own and
// hands the reading back to the check on the thread that owns both (the UI thread), which only
// copies the cycles before and takes the reading over after. Cycles that reach the check
// meanwhile are fed to the reading when it is taken over.
class BackgroundRereading : public QObject {
    Q_OBJECT
public:
    explicit BackgroundRereading(LineCheck& check, QObject* parent = nullptr);
    // Waits for a reading still running.
    ~BackgroundRereading() override;

    // A threshold asked for while a reading runs is read after it; only the last one asked
    // for is taken over.
    void Start(int divisor);
    bool Running() const { return thread_ != nullptr; }

signals:
    // The check reads under the last threshold asked for.
    void Finished();

private:
    void Launch(int divisor);
    void TakeOver(); // on the owner's thread

    LineCheck& check_;
    std::unique_ptr<QThread> thread_;
    std::optional<int> next_; // asked for while a reading ran

    // The reading done, handed from the reading's thread to the owner's.
    std::mutex mutex_;
    std::shared_ptr<LineCheck::Rereading> done_;
};
