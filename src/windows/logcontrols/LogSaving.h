#pragma once

#include "CycleRecord.h"
#include "LogHeader.h"
#include "WorkTimer.h"

#include <QIODevice>
#include <QObject>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The cycles of the line check's record as a cycle log: the header, then a row per cycle, its
// time counted from the first cycle, with a gap mark where the cycles' numbers jump.
std::string CycleLogOf(const std::vector<CycleEntry>& cycles, const LogHeader& header);

// Puts `size` bytes into the file being written and returns how many went in, or -1, as
// QIODevice::write does. The program writes with QIODevice::write; tests pass one that fails
// part-way, as a full disk or a pulled USB stick does (root may write to any folder).
using FileWrite = std::function<qint64(QIODevice& file, const char* data, qint64 size)>;

// Writes `text` to `path` whole or not at all: into a temporary file beside it, renamed over the
// path once complete, so a file already there keeps what it held until then. On failure returns
// false and says why in `error`. This is how "Save log…" writes.
bool WriteWholeFile(const QString& path, const std::string& text, QString& error);
bool WriteWholeFile(const QString& path, const std::string& text, QString& error,
                    const FileWrite& write);

// Saves a copy of the record as a cycle log on a thread of its own. The caller's thread (the UI
// thread) only copies the entries, a slice per turn of its event loop: an hour's record is
// about 1 MB, and the first touch of that much fresh memory took 4-6 ms on a loaded machine.
class BackgroundLogSave : public QObject {
    Q_OBJECT
public:
    explicit BackgroundLogSave(QObject* parent = nullptr);
    // Waits for a save still running, which completes: the file is whole or not there at all.
    ~BackgroundLogSave() override;

    // Starts copying the record's cycles as they are now, then writing them; false while
    // another save runs. The record must outlive this object.
    bool Start(const CycleRecord& record, const LogHeader& header, const QString& path);
    bool Running() const { return copying_ || thread_; }
    // The longest piece of its work on the owner's thread: the start, a slice of the copy, the
    // take-over.
    std::chrono::nanoseconds LongestWork() const { return longestWork_.Longest(); }
    static constexpr std::size_t CopySlice = 2048; // entries, about 160 kB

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
    void CopyNextSlice(); // on the owner's thread
    void CopyRest();
    void CopyCycle(std::vector<CycleEntry>& cycles) const;
    void Launch();
    void TakeOver(); // on the owner's thread

    WorkTimer longestWork_;
    const CycleRecord* record_ = nullptr;
    std::shared_ptr<Job> copying_;
    std::uint64_t nextSerial_ = 0, endSerial_ = 0; // of the cycles still to copy

    std::unique_ptr<QThread> thread_;
    // The job done, handed from the saving thread to the owner's.
    std::mutex mutex_;
    std::shared_ptr<Job> done_;
};
