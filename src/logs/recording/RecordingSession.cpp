#include "RecordingSession.h"

#include "LogTime.h"

#include <cerrno>

namespace {

// Files of one recording in a folder with another's of the same second: "..._2.csv" and on.
constexpr int NameAttempts = 100;
// The buffer holds a second of rows or so; reserved once, so that appending never allocates.
constexpr std::size_t PendingReserve = 64 * 1024;

std::int64_t MsBetween(std::chrono::steady_clock::time_point from,
                       std::chrono::steady_clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

} // namespace

RecordingSession::RecordingSession(RecordingFileSystem& files, RecordingClock clock,
                                   RecordingLimits limits)
    : files_(files), clock_(std::move(clock)), limits_(limits) {}

RecordingSession::~RecordingSession() {
    if (Recording()) {
        Stop();
    }
}

std::string RecordingSession::FileName(std::int64_t utcMs, int attempt) {
    std::string name = UtcTimeText(utcMs).substr(0, 19); // 2026-12-15T03:00:00
    for (char& c : name) {
        c = c == ':' ? '-' : c;
    }
    name += 'Z';
    if (attempt > 1) {
        name += '_' + std::to_string(attempt); // sorts after the name without it
    }
    return name + ".csv";
}

std::optional<RecordingStop> RecordingSession::Start(const std::string& folder,
                                                     const std::string& program,
                                                     const std::string& port) {
    if (Recording()) {
        Stop();
    }
    folder_ = folder;
    start_ = clock_.steady();
    startSlept_ = clock_.slept();
    lastSlept_ = {};
    header_ = LogHeader{};
    header_.program = program;
    header_.port = port;
    header_.startUtcMs = clock_.utcMs();
    header_.localOffsetSeconds = clock_.localOffsetSeconds(header_.startUtcMs);
    rows_ = CycleRows(start_);
    bytes_ = fileCount_ = rowCount_ = 0;
    pending_.clear();
    pending_.reserve(PendingReserve);
    lastFlush_ = lastSync_ = start_;
    if (auto stop = OpenFile(start_)) {
        stop->started = false;
        return stop;
    }
    return std::nullopt;
}

std::optional<RecordingStop> RecordingSession::OpenFile(TimePoint now) {
    // No file is made that its header could not be written to.
    const std::string header = HeaderText(header_);
    if (auto stop = Room(header.size())) {
        return stop;
    }
    const std::int64_t utc =
        header_.startUtcMs + MsBetween(start_, now) + SleptSinceStart().count();
    int error = EEXIST;
    std::string path;
    for (int attempt = 1; attempt <= NameAttempts && error == EEXIST; ++attempt) {
        path = folder_ + "/" + FileName(utc, attempt);
        error = files_.Create(path, file_);
    }
    if (error != 0) {
        file_ = -1;
        return FileError(RecordingStep::Create, path, error);
    }
    path_ = path;
    fileStart_ = now;
    fileBytes_ = 0;
    ++fileCount_;
    // The header reaches the disk with the file's name, so that even a file cut off at once
    // says what it is.
    pending_ = header;
    if (auto stop = Flush(now)) {
        return stop;
    }
    if (auto stop = Sync(now)) {
        return stop;
    }
    if (const int e = files_.SyncFolder(folder_)) {
        return FileError(RecordingStep::Sync, folder_, e);
    }
    return std::nullopt;
}

std::optional<RecordingStop> RecordingSession::Append(const ShownCycle& shown,
                                                      const LogMarks& marks) {
    if (!Recording()) {
        return std::nullopt;
    }
    const TimePoint now = clock_.steady();
    if (now - fileStart_ >= limits_.fileSpan || fileBytes_ + pending_.size() >= limits_.fileBytes) {
        if (auto stop = NextFile(now)) {
            return stop;
        }
    }
    LogMarks rowMarks = marks;
    rowMarks.glitches |= shown.GlitchLines; // what the port poll saw within the groups' windows
    // The cycles' time stamps are on the monotonic clock, which stood still while the PC
    // slept: the sleep is added, and the first row after it marks the gap.
    const std::chrono::milliseconds slept = SleptSinceStart();
    rowMarks.gap = rowMarks.gap || slept != lastSlept_;
    lastSlept_ = slept;
    ShownCycle stamped = shown;
    stamped.CycleTime += slept;
    AppendRow(pending_, rows_.Next(stamped, rowMarks));
    ++rowCount_;
    return Due(now);
}

std::optional<RecordingStop> RecordingSession::Tick() {
    if (!Recording()) {
        return std::nullopt;
    }
    return Due(clock_.steady());
}

// A sync takes along whatever waits, so that it puts every row so far on the disk.
std::optional<RecordingStop> RecordingSession::Due(TimePoint now) {
    const bool sync = now - lastSync_ >= limits_.syncEvery;
    if (sync || now - lastFlush_ >= limits_.flushEvery) {
        if (auto stop = Flush(now)) {
            return stop;
        }
    }
    return sync ? Sync(now) : std::nullopt;
}

std::optional<RecordingStop> RecordingSession::NextFile(TimePoint now) {
    if (auto stop = Flush(now)) {
        return stop;
    }
    if (auto stop = Sync(now)) {
        return stop;
    }
    files_.Close(file_);
    file_ = -1;
    return OpenFile(now);
}

std::optional<RecordingStop> RecordingSession::Flush(TimePoint now) {
    lastFlush_ = now;
    // A file deleted while it is written to takes every later row with it: the recording ends
    // rather than write on into a file nobody can find.
    bool linked = true;
    if (const int e = files_.Linked(file_, linked)) {
        return FileError(RecordingStep::Write, path_, e);
    }
    if (!linked) {
        RecordingStop stop;
        stop.end = RecordingEnd::Deleted;
        stop.path = path_;
        return End(stop);
    }
    if (pending_.empty()) {
        return std::nullopt;
    }
    if (auto stop = Room(pending_.size())) {
        return stop;
    }
    std::size_t written = 0;
    if (const int e = files_.Write(file_, pending_, written)) {
        // What reached the file of this write is taken back, so the file ends with a whole row.
        if (written > 0) {
            files_.Truncate(file_, fileBytes_);
        }
        pending_.clear();
        return FileError(RecordingStep::Write, path_, e);
    }
    fileBytes_ += pending_.size();
    bytes_ += pending_.size();
    pending_.clear();
    return std::nullopt;
}

// Whether `bytes` more leave the disk at least keepFree; if not, the recording ends.
std::optional<RecordingStop> RecordingSession::Room(std::size_t bytes) {
    std::uint64_t free = 0;
    if (const int e = files_.FreeBytes(folder_, free)) {
        return FileError(RecordingStep::FreeSpace, folder_, e);
    }
    // Compared as what is left above keepFree, so that no keepFree, however large, wraps.
    if (free >= limits_.keepFree && free - limits_.keepFree >= bytes) {
        return std::nullopt;
    }
    RecordingStop stop;
    stop.end = RecordingEnd::LowSpace;
    stop.path = folder_;
    stop.freeBytes = free;
    stop.keepFree = limits_.keepFree;
    return End(stop);
}

std::optional<RecordingStop> RecordingSession::Sync(TimePoint now) {
    lastSync_ = now;
    if (const int e = files_.Sync(file_)) {
        return FileError(RecordingStep::Sync, path_, e);
    }
    return std::nullopt;
}

RecordingStop RecordingSession::Stop() {
    if (!Recording()) {
        RecordingStop stop;
        stop.folder = folder_;
        return stop;
    }
    const TimePoint now = clock_.steady();
    if (auto stop = Flush(now)) {
        return *stop;
    }
    if (auto stop = Sync(now)) {
        return *stop;
    }
    return End(RecordingStop{});
}

RecordingStop RecordingSession::FileError(RecordingStep step, const std::string& path, int error) {
    RecordingStop stop;
    stop.end = RecordingEnd::FileError;
    stop.step = step;
    stop.path = path;
    stop.error = error;
    return End(stop);
}

// Closes the file (whatever reached it stays) and fills in what every stop says.
RecordingStop RecordingSession::End(RecordingStop stop) {
    if (file_ >= 0) {
        if (stop.end != RecordingEnd::FileError || stop.step != RecordingStep::Sync) {
            files_.Sync(file_);
        }
        files_.Close(file_);
        file_ = -1;
    }
    pending_.clear();
    stop.folder = folder_;
    stop.recordedMs = MsBetween(start_, clock_.steady());
    stop.bytes = bytes_;
    stop.files = fileCount_;
    return stop;
}

std::chrono::milliseconds RecordingSession::SleptSinceStart() const {
    const auto slept =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_.slept() - startSlept_);
    // Below a second it is the two clocks' readings, not a sleep.
    return slept < std::chrono::seconds(1) ? std::chrono::milliseconds(0) : slept;
}

RecordingStatus RecordingSession::Status() const {
    RecordingStatus s;
    s.folder = folder_;
    s.file = path_;
    s.bytes = bytes_;
    s.files = fileCount_;
    s.rows = rowCount_;
    s.recordedMs = Recording() ? MsBetween(start_, clock_.steady()) : 0;
    return s;
}
