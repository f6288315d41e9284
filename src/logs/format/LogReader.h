#pragma once

#include "LogHeader.h"
#include "LogProblems.h"
#include "LogRow.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One file of a reading.
struct LogFileInfo {
    std::string path;
    LogHeader header;
    std::size_t firstRow = 0; // its first row's place among the reading's rows
    std::size_t rows = 0;
    // Added to its rows' times to put them on the reading's time line: the time from the
    // reading's first recording's start to this one's.
    std::int64_t offsetMs = 0;
    bool continues = false; // the same recording as the file before: its rows follow on
};

// Takes the rows of a reading one at a time, in order, on the reading's time line. The first
// row of each recording after the first has a gap mark.
class LogRowSink {
public:
    virtual ~LogRowSink() = default;
    virtual void Row(const LogRow& row) = 0;
};

struct LogReadResult {
    std::vector<LogFileInfo> files;
    std::vector<LogNote> notes;
    std::optional<LogError> error; // the reading stopped here; the rows before it were passed on
    std::size_t rows = 0;

    // Whether every file names the settings its rows were decoded with.
    bool SettingsKnown() const;
};

// The name that stands for standard input, as command-line tools take it.
inline constexpr std::string_view StandardInputName = "-";

// The file extension of logs in a folder.
inline constexpr std::string_view LogFileExtension = ".csv";

// Reads logs in the order given: each path a file ("-": standard input), or a folder whose log
// files (named *.csv, not hidden, and beginning as a log; others are passed over with a note)
// are read in the order of their names, which for a recording's hour files is the
// order of their start. The hour files of one recording carry the same header, and their rows
// continue one another's times; a file with another header starts a new recording. Memory
// stays what one file's buffer takes, however many files and rows: the rows go to the sink.
LogReadResult ReadLogs(const std::vector<std::string>& paths, LogRowSink& sink);

// The same for one file's bytes, named `name` in what is reported.
LogReadResult ReadLogText(std::string_view bytes, const std::string& name, LogRowSink& sink);

// A reading whose rows are kept.
struct LogReading {
    LogReadResult result;
    std::vector<LogRow> rows;
};
LogReading ReadLogRows(const std::vector<std::string>& paths);
