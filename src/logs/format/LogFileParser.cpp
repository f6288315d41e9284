/*
 * Cuts the fed bytes into lines and takes them through a small state machine: first line, header
 * lines, rows, stopped. Feed keeps an unfinished line in carry_ until its end arrives, and Line
 * hands each whole line to the reader for the current phase. HeaderRead is called once, before any
 * RowRead, and its answer starts the check that times do not go back. A problem ends in Fail,
 * which stores the error and stops the parser for good; notes leave the error unset. Finish must
 * be called after the last Feed, to judge what is left in carry_.
 */
#include "LogFileParser.h"

#include "LogFields.h"
#include "LogTime.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";
// Found texts are kept to this many characters: enough to recognise, never a whole line.
constexpr std::size_t FoundLimit = 40;

// Joins the names with commas; the separator is empty while nothing has been written yet.
std::string OldColumnLine() {
    std::string s;
    for (const std::string_view c : OldLogColumns) {
        s += s.empty() ? "" : ",";
        s += c;
    }
    return s;
}

std::string ColumnLineText() {
    std::string s;
    for (const std::string_view c : LogColumns) {
        s += s.empty() ? "" : ",";
        s += c;
    }
    return s;
}

// Built at the first call and kept, so that later files compare against the same text.
const std::string& OldColumns() {
    static const std::string line = OldColumnLine();
    return line;
}

const std::string& Columns() {
    static const std::string line = ColumnLineText();
    return line;
}

// The format line without its version: "# talvenix-cycle-log ".
std::string FormatPrefix() {
    return "# " + std::string(LogFormatName) + " ";
}

// Tells binary data from text by its control bytes; tabs and carriage returns are allowed. The
// cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would otherwise be
// negative and count as below 0x20.
bool HasControlBytes(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t' && c != '\r') || u == 0x7F;
    });
}

// The order is that of seen_, whose indexes HeaderLine sets by number; ColumnLine pairs the two.
constexpr std::string_view Keys[4] = {header_key::Program, header_key::Start,
                                      header_key::StartLocal, header_key::Port};

} // namespace

LogFileParser::LogFileParser(std::string fileName, bool inFolder, LogFileEvents& events)
    : file_(std::move(fileName)), inFolder_(inFolder), events_(events) {
    // TooLong lets at most 4096 + 3 + 1 = 4100 bytes gather here, so the buffer does not have to
    // grow while reading.
    carry_.reserve(LogLineLimit + 8);
}

bool LogFileParser::Feed(std::string_view bytes) {
    if (phase_ == Phase::Stopped) {
        return false;
    }
    while (!bytes.empty()) {
        const void* end = std::memchr(bytes.data(), '\n', bytes.size());
        if (end == nullptr) {
            // The check comes before the append, so input without line ends cannot fill the
            // memory.
            if (TooLong(bytes)) {
                return false;
            }
            carry_.append(bytes);
            return true;
        }
        const auto length = static_cast<std::size_t>(static_cast<const char*>(end) - bytes.data());
        const std::string_view piece = bytes.substr(0, length);
        if (TooLong(piece)) {
            return false;
        }
        // The number is raised before the line is read, so that errors and notes carry the number
        // of the line itself, from 1.
        ++line_;
        // A line that lies whole in this piece is read in place; one that began in an earlier
        // piece is joined in carry_ first. carry_ is cleared after the call, since the line is a
        // view into it.
        if (carry_.empty()) {
            Line(piece);
        } else {
            carry_.append(piece);
            Line(carry_);
            carry_.clear();
        }
        if (phase_ == Phase::Stopped) {
            return false;
        }
        bytes.remove_prefix(length + 1);
    }
    return true;
}

// A line is refused as soon as it is longer than the limit (with room for a byte-order mark and
// a carriage return), before more of it is kept.
bool LogFileParser::TooLong(std::string_view piece) {
    if (carry_.size() + piece.size() <= LogLineLimit + Bom.size() + 1) {
        return false;
    }
    // Feed has not counted this line yet, as its end was not reached or not dealt with.
    ++line_;
    // Control bytes count on the first line alone; once a header has been accepted, an overlong
    // line is an error of the log.
    const bool binary =
        phase_ == Phase::FirstLine && (HasControlBytes(carry_) || HasControlBytes(piece));
    if (binary) {
        NotALog(LogProblem::BinaryFile, {});
    } else {
        Fail(LogProblem::LineTooLong, LogLineLimit + 1);
    }
    return true;
}

void LogFileParser::Finish() {
    if (phase_ == Phase::Stopped) {
        return;
    }
    // Once rows are being read, leftover bytes are a row cut short, which is noted and not parsed.
    // A file that ends right after its header or a line end gets no note.
    if (phase_ == Phase::Rows) {
        if (!carry_.empty()) {
            ++line_;
            Note(LogNoteKind::TornLastLine);
        }
        return;
    }
    std::string_view rest = carry_;
    // A file holding nothing but a byte-order mark is treated as empty.
    if (line_ == 0 && rest.starts_with(Bom)) {
        rest.remove_prefix(Bom.size());
    }
    if (line_ == 0 && rest.empty()) {
        if (inFolder_) {
            Note(LogNoteKind::EmptyFileSkipped);
        } else {
            Fail(LogProblem::EmptyFile, 0);
        }
        return;
    }
    if (phase_ == Phase::FirstLine) {
        // A first line without its end: the whole old column line, or a file that is no log,
        // is read as it stands; the start of a log's header is a header cut off.
        const std::string prefix = FormatPrefix();
        // Three leftovers count as a header cut off: a beginning of the format line, such as "#
        // tal", the format line with or without its version, and a beginning of the old column
        // line.
        const bool headerStart =
            rest != OldColumns() &&
            (std::string_view(prefix).starts_with(rest) || rest.starts_with(prefix) ||
             std::string_view(OldColumns()).starts_with(rest));
        if (!headerStart) {
            ++line_;
            // The line is passed with its byte-order mark still on, because FirstLine takes it off
            // itself.
            Line(carry_);
            return;
        }
    }
    // Reached for a header cut off, in the first line or later. The count goes on to the line that
    // is incomplete or did not come.
    ++line_;
    if (inFolder_) {
        Note(LogNoteKind::IncompleteHeader);
    } else {
        Fail(LogProblem::HeaderCutOff, 0);
    }
}

void LogFileParser::Line(std::string_view line) {
    // Just one carriage return is taken off; another before it stays part of the text.
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    switch (phase_) {
    case Phase::FirstLine:
        FirstLine(line);
        break;
    case Phase::HeaderLines:
        HeaderLine(line);
        break;
    case Phase::Rows:
        RowLine(line);
        break;
    case Phase::Stopped:
        break;
    }
}

void LogFileParser::FirstLine(std::string_view line) {
    if (line.starts_with(Bom)) {
        line.remove_prefix(Bom.size());
    }
    // TooLong left room for the mark and the carriage return; now that both are gone, the exact
    // limit applies.
    if (line.size() > LogLineLimit) {
        Fail(LogProblem::LineTooLong, LogLineLimit + 1);
        return;
    }
    // The old layout has no header lines, so its column line leads straight to the rows, with
    // version 0 to mark it.
    if (line == OldColumns()) {
        header_ = LogHeader{};
        header_.version = 0;
        old_ = true;
        phase_ = Phase::Rows;
        lastMs_ = events_.HeaderRead(header_);
        lastFromBefore_ = lastMs_.has_value();
        return;
    }
    const std::string prefix = FormatPrefix();
    if (!line.starts_with(prefix)) {
        NotALog(HasControlBytes(line) ? LogProblem::BinaryFile : LogProblem::NotALog, line);
        return;
    }
    const std::string_view version = line.substr(prefix.size());
    int number = 0;
    const auto [end, ec] = std::from_chars(version.data(), version.data() + version.size(), number);
    // The rest of the line must be a number from 1 up and nothing else; one too large for an int
    // is also a bad version.
    if (ec != std::errc{} || end != version.data() + version.size() || number < 1) {
        Fail(LogProblem::BadVersion, prefix.size() + 1, {}, version);
        return;
    }
    if (number > LogFormatVersion) {
        Fail(LogProblem::FutureVersion, prefix.size() + 1, {}, version);
        // Fail has just set error_, so it can be filled in further here.
        error_->number = number;
        return;
    }
    header_.version = number;
    phase_ = Phase::HeaderLines;
}

void LogFileParser::HeaderLine(std::string_view line) {
    if (line.size() > LogLineLimit) {
        Fail(LogProblem::LineTooLong, LogLineLimit + 1);
        return;
    }
    if (!line.starts_with('#')) {
        ColumnLine(line);
        return;
    }
    const std::size_t colon = line.find(": ");
    // A colon at index 2 would mean an empty key. In "# key: v" the colon is at 5, so the key is
    // the 3 characters from index 2, and the value starts at index 7, which is column 8.
    if (!line.starts_with("# ") || colon == std::string_view::npos || colon == 2) {
        Fail(LogProblem::BadHeaderLine, 1, {}, line);
        return;
    }
    const std::string_view key = line.substr(2, colon - 2);
    const std::string_view value = line.substr(colon + 2);
    const std::size_t valueColumn = colon + 3;
    // A key that comes twice is not refused; the later value replaces the earlier one.
    if (key == header_key::Program) {
        header_.program = value;
        seen_[0] = true;
    } else if (key == header_key::Start) {
        const auto utc = ParseUtcTime(value);
        if (!utc) {
            Fail(LogProblem::BadHeaderValue, valueColumn, key, value);
            return;
        }
        header_.startUtcMs = *utc;
        seen_[1] = true;
    } else if (key == header_key::StartLocal) {
        const auto local = ParseLocalTime(value);
        if (!local) {
            Fail(LogProblem::BadHeaderValue, valueColumn, key, value);
            return;
        }
        header_.localOffsetSeconds = local->offsetSeconds;
        seen_[2] = true;
    } else if (key == header_key::Port) {
        header_.port = value;
        seen_[3] = true;
    }
    // Other keys are passed over: a later writer of this version may say more.
}

// The first line without '#' ends the header. All four keys must have been met by then, in
// whatever order; the first one missing in the order of Keys is reported.
void LogFileParser::ColumnLine(std::string_view line) {
    for (std::size_t k = 0; k < 4; ++k) {
        if (!seen_[k]) {
            Fail(LogProblem::MissingHeaderLine, 0, Keys[k]);
            return;
        }
    }
    // The names must match exactly, because ParseRow finds its fields by position and not by name.
    if (line != Columns()) {
        Fail(LogProblem::BadColumnLine, 1, {}, line);
        return;
    }
    // The phase changes before the call, so HeaderComplete already answers true inside HeaderRead.
    phase_ = Phase::Rows;
    lastMs_ = events_.HeaderRead(header_);
    lastFromBefore_ = lastMs_.has_value();
}

void LogFileParser::RowLine(std::string_view line) {
    // An empty line is passed over but has been counted, so later line numbers still match the
    // file.
    if (line.empty()) {
        return;
    }
    if (line.size() > LogLineLimit) {
        Fail(LogProblem::LineTooLong, LogLineLimit + 1);
        return;
    }
    if (const auto p = ParseRow(line, old_, row_)) {
        Fail(p->problem, p->column, p->field, p->found);
        error_->number = p->number;
        error_->group = p->group;
        return;
    }
    // Equal times are accepted; only an earlier one is refused. The limit is the last row read or,
    // for the first row, the time HeaderRead returned, and in that case the error names the file
    // it came from.
    if (lastMs_ && row_.ms < *lastMs_) {
        Fail(LogProblem::TimeGoesBack, 1, LogColumns[0], line.substr(0, line.find(',')));
        error_->number = *lastMs_;
        if (lastFromBefore_) {
            error_->before = events_.PreviousFileName();
        }
        return;
    }
    lastMs_ = row_.ms;
    lastFromBefore_ = false;
    events_.RowRead(row_);
}

// In a folder the parser stops without an error: Feed returns false while Error() stays empty, and
// the note tells why.
void LogFileParser::NotALog(LogProblem problem, std::string_view found) {
    if (inFolder_) {
        Note(LogNoteKind::NotALogSkipped);
        phase_ = Phase::Stopped;
        return;
    }
    Fail(problem, 0, {}, found);
}

// Sets what every error has. Callers that know a number, a group or the earlier file add it to
// error_ afterwards.
void LogFileParser::Fail(LogProblem problem, std::size_t column, std::string_view field,
                         std::string_view found) {
    LogError e;
    e.problem = problem;
    e.file = file_;
    e.line = line_;
    e.column = column;
    e.field = field;
    e.found = found.substr(0, FoundLimit);
    error_ = std::move(e);
    phase_ = Phase::Stopped;
}

// Keeps the phase as it is, so a caller that wants to stop must do that itself.
void LogFileParser::Note(LogNoteKind kind) {
    notes_.push_back(LogNote{kind, file_, line_});
}
