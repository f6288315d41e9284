#pragma once

#include "CycleValues.h"
#include "LogHeader.h"
#include "LogWriter.h"
#include "RecordingClock.h"
#include "RecordingEvents.h"
#include "RecordingFileSystem.h"
#include "RecordingLimits.h"

#include <chrono>
#include <optional>
#include <string>

// One recording of cycles into a folder of log files, without a thread or an event loop of its
// own: each cycle is appended to a buffer, which reaches the file at every flush and the disk
// at every sync (RecordingLimits). Every file starts with the recording's header, written and
// synced at once, and is named by its start in UTC ("2026-12-15T03-00-00Z.csv"), counted on the
// monotonic clock from the recording's start, with the time the PC slept, so that the names
// keep their order whatever the wall clock does. A row after a suspend is the sleep later and
// carries a gap mark. The recording never writes what would leave less than keepFree on the disk,
// and never replaces a file; a file deleted while it is written to ends it at the next flush. A
// call that ends the recording returns why; after that, nothing more is written. Runs on one
// thread: the recording thread in the program.
class RecordingSession {
public:
    RecordingSession(RecordingFileSystem& files, RecordingClock clock, RecordingLimits limits);
    ~RecordingSession();

    // Starts writing into an existing folder. program and port go into the header.
    std::optional<RecordingStop> Start(const std::string& folder, const std::string& program,
                                       const std::string& port);
    std::optional<RecordingStop> Append(const ShownCycle& shown, const LogMarks& marks = {});
    // Flushes and syncs when they are due; for the times no cycle comes.
    std::optional<RecordingStop> Tick();
    // Writes what is waiting, syncs and closes. Returns how the recording ended.
    RecordingStop Stop();
    // The next row gets a gap mark: cycles were lost on the way to the recording.
    void MarkGap() { rows_.MarkGap(); }

    bool Recording() const { return file_ >= 0; }
    RecordingStatus Status() const;

    // The name of a file that starts at this UTC time.
    static std::string FileName(std::int64_t utcMs, int attempt = 1);

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    std::optional<RecordingStop> OpenFile(TimePoint now);
    std::optional<RecordingStop> Room(std::size_t bytes);
    std::optional<RecordingStop> Flush(TimePoint now);
    std::optional<RecordingStop> Sync(TimePoint now);
    std::optional<RecordingStop> Due(TimePoint now);
    std::optional<RecordingStop> NextFile(TimePoint now);
    RecordingStop End(RecordingStop stop);
    RecordingStop FileError(RecordingStep step, const std::string& path, int error);
    // How long the PC has slept since the recording started.
    std::chrono::milliseconds SleptSinceStart() const;

    RecordingFileSystem& files_;
    RecordingClock clock_;
    RecordingLimits limits_;

    std::string folder_;
    LogHeader header_;
    TimePoint start_{};
    std::chrono::nanoseconds startSlept_{};
    std::chrono::milliseconds lastSlept_{};
    CycleRows rows_{TimePoint{}};
    int file_ = -1;
    std::string path_;
    TimePoint fileStart_{};
    std::uint64_t fileBytes_ = 0;
    std::uint64_t bytes_ = 0;
    std::uint64_t fileCount_ = 0;
    std::uint64_t rowCount_ = 0;
    std::string pending_;
    TimePoint lastFlush_{}, lastSync_{};
};
