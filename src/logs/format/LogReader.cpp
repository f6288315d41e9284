/*
 * Reads one or more logs as a single run of rows. ReadLogs walks the paths and expands folders,
 * ReadOpenFile feeds a file's bytes in chunks to a LogFileParser, and the parser calls back into
 * one Reading, which shifts the times and hands the rows to the sink. That Reading lasts through
 * all the paths, because placing a file depends on the header and the times before it. Each file
 * goes through BeginFile, Feed, Finish and EndFile in that order; the first error ends the
 * reading, with earlier rows already handed on.
 */
#include "LogReader.h"

#include "LogFileParser.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t ReadBufferSize = 256 * 1024;

// Places each file's rows on the reading's time line, as its header tells whether it continues
// the recording before it. Hands the rows on to the caller's sink.
class Reading : public LogFileEvents {
public:
    explicit Reading(LogRowSink& sink) : sink_(sink) {}

    LogReadResult result;

    void BeginFile(const std::string& path) {
        // The entry is added before its header is known, since HeaderRead, RowRead and
        // PreviousFileName work from the end of this list.
        result.files.push_back(LogFileInfo{path, {}, result.rows, 0, 0, false});
    }

    std::optional<std::int64_t> HeaderRead(const LogHeader& header) override {
        LogFileInfo& file = result.files.back();
        file.header = header;
        // A log without settings starts a new recording even after another such log, as it has no
        // header to compare.
        const bool continues = previous_ && header.SettingsKnown() && *previous_ == header;
        file.continues = continues;
        if (continues) {
            file.offsetMs = offset_;
            // Given as written, without the offset, because the new file's rows count from the
            // same start. It is empty while the recording has no rows.
            return lastWrittenMs_;
        }
        // With no start time to place it by, a recording begins at the last row's time.
        std::int64_t offset = lastMs_;
        if (header.SettingsKnown()) {
            if (!anchorUtcMs_) {
                // If a log without settings came first and ended at 5000 ms, a start at UTC 100000
                // puts the zero at 95000, so this recording's offset is 5000.
                anchorUtcMs_ = header.startUtcMs - lastMs_;
            }
            // The time line must not run backwards when recordings overlap or come out of order.
            // With the zero at 100000 and the last row at 8000, a start at 160000 gives 60000, but
            // one at 103000 gives 8000, not 3000.
            offset = std::max(header.startUtcMs - *anchorUtcMs_, lastMs_);
        }
        offset_ = offset;
        file.offsetMs = offset;
        previous_ = header;
        // The mark waits for the next row, even if that is in a later file; a reading's very first
        // row gets none from here.
        gapPending_ = result.rows > 0;
        lastWrittenMs_.reset();
        return std::nullopt;
    }

    std::string PreviousFileName() const override {
        if (result.files.size() < 2) {
            return {};
        }
        return fs::path(result.files[result.files.size() - 2].path).filename().string();
    }

    void RowRead(const LogRow& written) override {
        LogRow row = written;
        row.ms += offset_;
        row.marks.gap = row.marks.gap || gapPending_;
        gapPending_ = false;
        // Two last times are kept: this one, on the time line, places the next recording, and the
        // written one serves a file that continues this recording.
        lastMs_ = row.ms;
        lastWrittenMs_ = written.ms;
        ++result.rows;
        ++result.files.back().rows;
        sink_.Row(row);
    }

    // Takes the parser's notes and error; false when the reading must stop.
    bool EndFile(const LogFileParser& parser) {
        // Notes are taken before the error is looked at, so a failed reading still reports them.
        result.notes.insert(result.notes.end(), parser.Notes().begin(), parser.Notes().end());
        if (parser.Error()) {
            result.error = parser.Error();
            return false;
        }
        if (!parser.HeaderComplete()) {
            result.files.pop_back(); // passed over with a note: it holds no rows
        }
        return true;
    }

    void Fail(LogProblem problem, const std::string& path, int systemError) {
        LogError e;
        e.problem = problem;
        e.file = path;
        e.systemError = systemError;
        result.error = std::move(e);
    }

private:
    LogRowSink& sink_;
    std::optional<LogHeader> previous_;
    std::optional<std::int64_t> anchorUtcMs_; // the reading's time line's zero, as UTC
    std::int64_t offset_ = 0;
    std::int64_t lastMs_ = 0; // the last row's time on the time line
    std::optional<std::int64_t> lastWrittenMs_;
    bool gapPending_ = false;
};

bool IsLogName(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name.front() == '.' || name.size() <= LogFileExtension.size()) {
        return false;
    }
    std::string extension = name.substr(name.size() - LogFileExtension.size());
    // Lowers only A to Z, whatever the locale, so "RUN.CSV" is accepted as well.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return extension == LogFileExtension;
}

// The log files of a folder in the order of their names; on failure, the errno.
std::vector<std::string> FolderFiles(const std::string& folder, int& error) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code: an entry whose type cannot be told is left out without ending the
        // walk.
        std::error_code typeError;
        if (IsLogName(it->path()) && it->is_regular_file(typeError)) {
            files.push_back(it->path().string());
        }
    }
    error = ec ? ec.value() : 0;
    // Directory order is unspecified, and HeaderRead can join hour files only when they come one
    // after another.
    std::sort(files.begin(), files.end());
    return files;
}

// Reads an open file to its end; closes it unless it is standard input.
bool ReadOpenFile(int fd, const std::string& path, bool inFolder, Reading& reading,
                  std::vector<char>& buffer) {
    reading.BeginFile(path);
    LogFileParser parser(path, inFolder, reading);
    int readError = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // A signal interrupted the read before any byte came; nothing is lost by trying again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // Copied at once, because close below may change errno.
            readError = errno;
            break;
        }
        if (n == 0 || !parser.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            break;
        }
    }
    if (fd != STDIN_FILENO) {
        ::close(fd);
    }
    // After a read error the parser is not finished, since the bytes it has seen are not the whole
    // file.
    if (readError != 0) {
        reading.Fail(LogProblem::CannotOpen, path, readError);
        return false;
    }
    parser.Finish();
    return reading.EndFile(parser);
}

bool ReadFile(const std::string& path, bool inFolder, Reading& reading, std::vector<char>& buffer) {
    if (path == StandardInputName) {
        return ReadOpenFile(STDIN_FILENO, "standard input", inFolder, reading, buffer);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reading.Fail(LogProblem::CannotOpen, path, errno);
        return false;
    }
    // From here ReadOpenFile owns the descriptor and closes it on success and on failure.
    return ReadOpenFile(fd, path, inFolder, reading, buffer);
}

} // namespace

bool LogReadResult::SettingsKnown() const {
    // True for an empty list too.
    return std::all_of(files.begin(), files.end(),
                       [](const LogFileInfo& f) { return f.header.SettingsKnown(); });
}

LogReadResult ReadLogs(const std::vector<std::string>& paths, LogRowSink& sink) {
    Reading reading(sink);
    std::vector<char> buffer(ReadBufferSize);
    for (const std::string& path : paths) {
        std::error_code ec;
        // A path that is missing or cannot be examined counts as no directory here, so ReadFile
        // tries to open it and reports the errno.
        if (path == StandardInputName || !fs::is_directory(path, ec)) {
            if (!ReadFile(path, false, reading, buffer)) {
                break;
            }
            continue;
        }
        int error = 0;
        const std::vector<std::string> files = FolderFiles(path, error);
        if (error != 0 || files.empty()) {
            reading.Fail(error != 0 ? LogProblem::CannotOpen : LogProblem::NoLogFiles, path, error);
            break;
        }
        // The counts mark where this folder's notes and files begin, so that the check below
        // leaves earlier paths out.
        const std::size_t notesBefore = reading.result.notes.size();
        const std::size_t filesBefore = reading.result.files.size();
        if (!std::all_of(files.begin(), files.end(), [&](const std::string& file) {
                return ReadFile(file, true, reading, buffer);
            })) {
            break;
        }
        // A folder whose every file is no log holds no log at all.
        const bool allSkipped =
            reading.result.files.size() == filesBefore &&
            std::all_of(reading.result.notes.begin() + static_cast<std::ptrdiff_t>(notesBefore),
                        reading.result.notes.end(),
                        [](const LogNote& n) { return n.kind == LogNoteKind::NotALogSkipped; });
        // An empty or cut-off log leaves a note of another kind, so a folder holding one does not
        // fail here.
        if (allSkipped) {
            reading.Fail(LogProblem::NoLogFiles, path, 0);
            break;
        }
    }
    // A member of a local object is not moved by itself on return; without std::move the lists
    // would be copied.
    return std::move(reading.result);
}

LogReadResult ReadLogText(std::string_view bytes, const std::string& name, LogRowSink& sink) {
    Reading reading(sink);
    reading.BeginFile(name);
    LogFileParser parser(name, false, reading);
    parser.Feed(bytes);
    parser.Finish();
    // The returned bool is not needed: no file follows, and an error is already in the result.
    reading.EndFile(parser);
    return std::move(reading.result);
}

LogReading ReadLogRows(const std::vector<std::string>& paths) {
    class Keep : public LogRowSink {
    public:
        explicit Keep(std::vector<LogRow>& rows) : rows_(rows) {}
        void Row(const LogRow& row) override { rows_.push_back(row); }

    private:
        std::vector<LogRow>& rows_;
    };
    LogReading reading;
    Keep keep(reading.rows);
    // Only the result is assigned, as keep holds a reference to reading.rows, which fills during
    // the call.
    reading.result = ReadLogs(paths, keep);
    return reading;
}
