#pragma once

#include "RecordingEvents.h"

#include <cstdint>
#include <string>

// Every word the program says about a recording is made here.

// "Recording to /media/stick: 12.3 MB in 2 files, 01:23:45"
std::string RecordingStatusText(const RecordingStatus& status);
// Why the recording ended, and where what it wrote is.
std::string RecordingStopText(const RecordingStop& stop);
std::string SleepProblemText(const SleepProblem& problem);

std::string MegabytesText(std::uint64_t bytes); // "12.3 MB"
std::string SizeText(std::uint64_t bytes);      // "12 kB" below a megabyte, "12.3 MB" above
std::string DurationText(std::int64_t ms);      // "01:23:45", hours going on past 99
