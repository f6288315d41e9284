#pragma once

#include <chrono>
#include <cstdint>

// How a recording writes: how often its rows reach the file and the disk, when it starts its
// next file, and how much of the disk it leaves free. Tests shorten them.
struct RecordingLimits {
    // Rows reach the file at least this often (and half a second, see syncEvery), so a program
    // that is killed loses at most that.
    std::chrono::milliseconds flushEvery{1000};
    // The file reaches the disk at least this often, with what waits to be written. Rows are
    // taken in as cycles come and the recording's timer ticks (every 0.5 s), so a row waits at
    // most this and half a second: a power cut loses at most the last 10 s.
    std::chrono::milliseconds syncEvery{9000};
    // A new file starts when the current one is this old...
    std::chrono::milliseconds fileSpan = std::chrono::hours(1);
    // ...or this large.
    std::uint64_t fileBytes = 50ull * 1024 * 1024;
    // The recording stops before it would leave less than this free on the disk.
    std::uint64_t keepFree = 200ull * 1024 * 1024;
    // A write or sync that has not returned within this is a disk that hangs: the window says
    // so, and the program's end does not wait for it.
    std::chrono::milliseconds diskPatience{5000};
};
