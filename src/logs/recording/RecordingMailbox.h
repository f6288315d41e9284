#pragma once

#include "CycleValues.h"
#include "LogRow.h"
#include "RecordingEvents.h"
#include "ThreadMailbox.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

// What the UI thread asks of the recording thread.
struct ToRecording {
    // About 18 minutes of cycles.
    static constexpr std::size_t MaximumCycles = 4096;

    enum class Kind { Start, Cycle, Stop, Shutdown };
    Kind kind = Kind::Cycle;
    std::string folder; // Start
    int generation = 0; // Start: the recorder's count of its starts
    ShownCycle cycle;   // Cycle
    LogMarks marks;     // Cycle: the wiggle test's start or stop before it
};

// What the recording thread reports to the UI thread.
struct ToRecorder {
    enum class Kind { Status, Stopped, SleepNotPrevented };
    Kind kind = Kind::Status;
    RecordingStatus status;    // Status
    RecordingStop stop;        // Stopped
    int generation = 0;        // Stopped: the start it ends
    SleepProblem sleepProblem; // SleepNotPrevented
};

// The box for the recording keeps every item in order (a start, cycles, a stop) and holds at
// most MaximumCycles cycles: a cycle beyond them is refused, so that a disk that hangs cannot
// make the program's memory grow. A status replaces one that still waits. Both hold only plain
// values and standard strings, whose copies share nothing.
std::optional<std::size_t> WaitingLimit(const ToRecording& item);
bool ReplaceWaiting(std::deque<ToRecorder>& waiting, ToRecorder& item);
void MakeWhole(ToRecording& item);
void MakeWhole(ToRecorder& item);

// The recording's mailbox between the UI thread and the recording thread.
using RecordingMailbox = ThreadMailbox<ToRecording, ToRecorder>;
