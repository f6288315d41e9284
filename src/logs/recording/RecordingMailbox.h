#pragma once

#include "CycleValues.h"
#include "LogRow.h"
#include "RecordingEvents.h"

#include <QObject>
#include <mutex>
#include <string>
#include <vector>

// What the UI thread and the recording thread have for each other. Each side only puts an item
// in or takes all out, under one mutex held for no longer than that; a put into an empty box
// emits a signal that carries nothing, which wakes the other side through a queued connection.
// The box for the recording keeps its items in order (a start, cycles, a stop) and holds at most
// MaximumCycles cycles: a cycle beyond them is refused, so that a disk that hangs cannot make
// the program's memory grow. A status replaces one that still waits. Items are copied whole:
// nothing in the box shares data with what either thread keeps.
class RecordingMailbox : public QObject {
    Q_OBJECT
public:
    // About 18 minutes of cycles.
    static constexpr std::size_t MaximumCycles = 4096;

    struct ToRecording {
        enum class Kind { Start, Cycle, Stop, Shutdown };
        Kind kind = Kind::Cycle;
        std::string folder; // Start
        int generation = 0; // Start: the recorder's count of its starts
        ShownCycle cycle;   // Cycle
        LogMarks marks;     // Cycle: the wiggle test's start or stop before it
    };
    struct ToRecorder {
        enum class Kind { Status, Stopped, SleepNotPrevented };
        Kind kind = Kind::Status;
        RecordingStatus status;    // Status
        RecordingStop stop;        // Stopped
        int generation = 0;        // Stopped: the start it ends
        SleepProblem sleepProblem; // SleepNotPrevented
    };

    // Any thread. False when a cycle was refused: MaximumCycles wait already.
    bool PutForRecording(ToRecording item);
    void PutForRecorder(ToRecorder item);
    std::vector<ToRecording> TakeForRecording();
    std::vector<ToRecorder> TakeForRecorder();

signals:
    void RecordingHasMail();
    void RecorderHasMail();

private:
    std::mutex mutex_;
    std::vector<ToRecording> toRecording_;
    std::size_t cyclesWaiting_ = 0;
    std::vector<ToRecorder> toRecorder_;
};
