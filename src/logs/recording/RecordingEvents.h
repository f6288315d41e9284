#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>

// Why a recording ended. Reported as data; RecordingText words it.
enum class RecordingEnd : std::uint8_t {
    Asked,     // stopped on request
    LowSpace,  // the disk's free space would have fallen below what the recording keeps free
    FileError, // the file system refused a step (step, path, error)
    Deleted,   // the file being written was deleted (path)
};

// The step of a recording the file system refused.
enum class RecordingStep : std::uint8_t { Create, Write, Sync, FreeSpace };

struct RecordingStop {
    RecordingEnd end = RecordingEnd::Asked;
    RecordingStep step = RecordingStep::Write;
    std::string folder;
    std::string path; // the file concerned, or the folder (FreeSpace, LowSpace)
    int error = 0;    // errno of FileError
    std::uint64_t freeBytes = 0, keepFree = 0; // LowSpace
    bool started = true;         // false: it ended before writing a row (at its start)
    std::int64_t recordedMs = 0; // how long it had recorded
    std::uint64_t bytes = 0;     // written in all its files
    std::uint64_t files = 0;
};

// Where a recording stands; sent about once a second while it records.
struct RecordingStatus {
    std::string folder;
    std::string file;        // the file being written
    std::uint64_t bytes = 0; // in all its files
    std::uint64_t files = 0;
    std::uint64_t rows = 0;
    std::int64_t recordedMs = 0;
    // Filled in by the recorder on the UI thread: how long a write or sync has been waiting
    // for the disk (0: none is, or not for long), and the cycles dropped since the start
    // because too many waited.
    std::int64_t diskSilentMs = 0;
    std::uint64_t dropped = 0;
};

// Why the system could not be asked to stay awake while recording.
struct SleepProblem {
    enum class Kind : std::uint8_t { NoSystemBus, Refused, NoHandle } kind = Kind::NoSystemBus;
    std::string detail; // the bus's or the service's own words
};

Q_DECLARE_METATYPE(RecordingStop)
Q_DECLARE_METATYPE(RecordingStatus)
Q_DECLARE_METATYPE(SleepProblem)
