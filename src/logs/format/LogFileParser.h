#pragma once

#include "LogHeader.h"
#include "LogProblems.h"
#include "LogRow.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a file's header and rows go as they are read.
class LogFileEvents {
public:
    virtual ~LogFileEvents() = default;
    // The header is complete. Returns the time (ms as written) the file's first row may not
    // precede: the last row's of the same recording read before it, if any.
    virtual std::optional<std::int64_t> HeaderRead(const LogHeader& header) = 0;
    // The name of the file that row came from, for what is said about it.
    virtual std::string PreviousFileName() const { return {}; }
    // One row, its time as written.
    virtual void RowRead(const LogRow& row) = 0;
};

// Reads one log file from its bytes, fed in pieces of any size. Lines end in LF or CRLF; a
// UTF-8 byte-order mark before the first line is passed over; empty lines hold nothing. A last
// line without its line end was cut off while written: it is skipped with a note. The first
// problem stops the reading; Feed then returns false.
class LogFileParser {
public:
    // inFolder: the file is one of a folder's, where a file cut off before its first row, or
    // one that is no log of this format, is passed over with a note rather than refused.
    LogFileParser(std::string fileName, bool inFolder, LogFileEvents& events);

    bool Feed(std::string_view bytes);
    // The file has ended.
    void Finish();

    const std::optional<LogError>& Error() const { return error_; }
    const std::vector<LogNote>& Notes() const { return notes_; }
    bool HeaderComplete() const { return phase_ == Phase::Rows; }
    const LogHeader& Header() const { return header_; }

private:
    enum class Phase { FirstLine, HeaderLines, Rows, Stopped };

    void Line(std::string_view line);
    void FirstLine(std::string_view line);
    void HeaderLine(std::string_view line);
    void ColumnLine(std::string_view line);
    void RowLine(std::string_view line);
    bool TooLong(std::string_view partial);
    void Fail(LogProblem problem, std::size_t column, std::string_view field = {},
              std::string_view found = {});
    void Note(LogNoteKind kind);
    // A file that is no log: refused, or in a folder passed over with a note.
    void NotALog(LogProblem problem, std::string_view found);

    std::string file_;
    bool inFolder_;
    LogFileEvents& events_;
    Phase phase_ = Phase::FirstLine;
    std::string carry_;    // the start of a line whose end is still to come
    std::size_t line_ = 0; // the number of the line being read
    bool old_ = false;
    bool seen_[4] = {}; // the header keys met: program, start, start-local, port
    LogHeader header_;
    std::optional<std::int64_t> lastMs_;
    bool lastFromBefore_ = false; // lastMs_ is the previous file's last row
    LogRow row_;
    std::optional<LogError> error_;
    std::vector<LogNote> notes_;
};
