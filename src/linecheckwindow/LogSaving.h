#pragma once

#include "CycleRecord.h"
#include "LogHeader.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The cycles of the line check's record as a cycle log: the header, then a row per cycle, its
// time counted from the first cycle, with a gap mark where the cycles' numbers jump.
std::string CycleLogOf(const std::vector<CycleEntry>& cycles, const LogHeader& header);

// Writes `text` to `path` whole or not at all: into a temporary file beside it, renamed over the
// path once complete, so a file already there keeps what it held until then. On failure returns
// false and says why in `error`.
bool WriteWholeFile(const QString& path, const std::string& text, QString& error);

// Saves a copy of the record as a cycle log on a thread of its own: the caller's thread (the UI
// thread) only copies the entries, about 1 ms for an hour's record.
class BackgroundLogSave : public QObject {
    Q_OBJECT
public:
    explicit BackgroundLogSave(QObject* parent = nullptr);
    // Waits for a save still running, which completes: the file is whole or not there at all.
    ~BackgroundLogSave() override;

    // Copies the record and starts writing it; false while another save runs.
    bool Start(const CycleRecord& record, const LogHeader& header, const QString& path);
    bool Running() const { return thread_ != nullptr; }

signals:
    // On the owner's thread, once the file is written or has failed.
    void Finished(const QString& path, bool saved, const QString& error);

private:
    struct Job {
        std::vector<CycleEntry> cycles;
        LogHeader header;
        QString path;
        bool saved = false;
        QString error;
    };
    void TakeOver(); // on the owner's thread

    std::unique_ptr<QThread> thread_;
    // The job done, handed from the saving thread to the owner's.
    std::mutex mutex_;
    std::shared_ptr<Job> done_;
};
