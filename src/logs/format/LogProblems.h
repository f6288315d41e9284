#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Why a log could not be read. The reader reports it as data; LogText words it.
enum class LogProblem : std::uint8_t {
    CannotOpen,        // the system refused to open or read the file or folder (systemError)
    NoLogFiles,        // a folder without a log file in it
    EmptyFile,         // no byte at all, or only a byte-order mark
    BinaryFile,        // control bytes where the first line should be
    NotALog,           // the first line is neither a log's format line nor the old column line
    FutureVersion,     // a format version newer than this program reads (number)
    BadVersion,        // the format line's version is not a version number
    BadHeaderLine,     // a line starting with "#" that is not "# key: value"
    MissingHeaderLine, // the column line came before a header line it needs (key)
    BadHeaderValue,    // a header value that does not read (key, found)
    BadColumnLine,     // the line after the header is not the column line
    HeaderCutOff,      // the file ends before its column line
    LineTooLong,       // a line longer than LogLineLimit
    TooFewColumns,     // a row ends before its last column (column: where it ends)
    TooManyColumns,    // a row goes on past its last column
    NotANumber,        // a field that should be a whole number is not one (found)
    NumberTooLarge,    // beyond the column's range (limit)
    BadTime,           // the seconds are not digits with at most three decimals (found)
    NegativeTime,      // the seconds are negative
    TimeGoesBack,      // earlier than the row before it in the same recording (number: its ms)
    NotAGroupSum,      // a group value that is not a sum of its group's line weights (group)
    UnknownCode,       // a code that is none of "Gray", "BCD", "none" (found)
    ExcessWithBcd,     // an excess on an axis decoded in BCD, which uses none
    BadAngle,          // an angle text the window cannot have shown (found)
    UnknownMark,       // a word in the marks column that is none of the marks (found)
    Contradicts,       // a derived column that is not what the group values give (number: what
                       // they give, -1 for an angle text)
};

// Where and what: the file, the line (from 1) and the column (the character in the line, from
// 1, a byte-order mark not counted) the problem was found at, with the column's name and the
// text found there where they help.
struct LogError {
    LogProblem problem = LogProblem::NotALog;
    std::string file;
    std::size_t line = 0;    // 0: the file as a whole
    std::size_t column = 0;  // 0: the line as a whole
    std::string field;       // the column's name, or the header key
    std::string found;       // the text found, cut to a few dozen characters
    std::int64_t number = 0; // FutureVersion: the version; NumberTooLarge: the limit
    int group = -1;          // NotAGroupSum: the group, 0..4 in the columns' order
    int systemError = 0;     // CannotOpen: errno
    std::string before;      // TimeGoesBack: the file of the row before, when it is another
};

// What the reader passed over and says so, without stopping.
enum class LogNoteKind : std::uint8_t {
    TornLastLine,     // the file ends inside a line: a writer that was cut off; the line skipped
    IncompleteHeader, // a file in a folder ends inside its header (a recording cut off at once)
    EmptyFileSkipped, // an empty file in a folder (a recording cut off before its first write)
    NotALogSkipped,   // a file in a folder that is no log of this format (notes.csv)
};

struct LogNote {
    LogNoteKind kind = LogNoteKind::TornLastLine;
    std::string file;
    std::size_t line = 0;
};
