/*
 * Turns the plain data of a recording's status, its end or a sleep problem into English text. The
 * public sentence builders join fragments from the helpers for steps, sizes and durations, and add
 * a clause only where a field calls for it, such as a dropped count above zero. Fragments bring
 * their own leading space or punctuation, so they can be appended as they are.
 */
#include "RecordingText.h"

#include <charconv>
#include <cstring>

namespace {

// strerrorname_np is a GNU extension that returns null for a number it does not know; then the
// description stands without a name in brackets.
std::string SystemErrorText(int error) {
    const char* name = strerrorname_np(error);
    return std::string(std::strerror(error)) + (name ? std::string(" (") + name + ")" : "");
}

std::string TwoDigits(std::int64_t n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Each phrase is worded to stand before " failed: " in RecordingStopText.
std::string StepText(const RecordingStop& stop) {
    switch (stop.step) {
    case RecordingStep::Create:
        return "creating " + stop.path;
    case RecordingStep::Write:
        return "writing to " + stop.path;
    case RecordingStep::Sync:
        return "putting " + stop.path + " on the disk";
    case RecordingStep::FreeSpace:
        return "asking for the free space of " + stop.path;
    }
    return stop.path;
}

// Empty for a recording that never started, so callers append it without asking.
std::string WhatWasRecorded(const RecordingStop& stop) {
    if (!stop.started) {
        return "";
    }
    return " What was recorded, " + DurationText(stop.recordedMs) + " in " +
           std::to_string(stop.files) + (stop.files == 1 ? " file" : " files") + " (" +
           SizeText(stop.bytes) + "), is in " + stop.folder + " and stays readable.";
}

} // namespace

std::string MegabytesText(std::uint64_t bytes) {
    char text[32];
    const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    // to_chars keeps the decimal point whatever the locale, and writes no terminating null, so the
    // string is built up to end. Even the largest 64-bit count needs only 16 characters here.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, mb, std::chars_format::fixed, 1);
    return std::string(text, end) + " MB";
}

std::string SizeText(std::uint64_t bytes) {
    // 1 byte gives 1024 / 1024 = 1 kB, and 0 bytes stay 0 kB. One byte short of a megabyte reads
    // as 1024 kB.
    if (bytes < 1024 * 1024) {
        // Whole kilobytes, rounded up, so that a file with a row in it never reads as nothing.
        return std::to_string((bytes + 1023) / 1024) + " kB";
    }
    return MegabytesText(bytes);
}

std::string DurationText(std::int64_t ms) {
    // A negative duration counts as zero, and part seconds are cut off. 5025000 ms is 5025 s: 1
    // hour, 83 % 60 = 23 minutes and 45 seconds. Hours are not wrapped into days.
    const std::int64_t s = ms < 0 ? 0 : ms / 1000;
    return TwoDigits(s / 3600) + ":" + TwoDigits(s / 60 % 60) + ":" + TwoDigits(s % 60);
}

std::string RecordingStatusText(const RecordingStatus& status) {
    std::string text = "Recording to " + status.folder + ": " + SizeText(status.bytes) + " in " +
                       std::to_string(status.files) + (status.files == 1 ? " file, " : " files, ") +
                       DurationText(status.recordedMs);
    if (status.diskSilentMs > 0) {
        text +=
            ". The disk has not answered for " + std::to_string(status.diskSilentMs / 1000) + " s";
    }
    if (status.dropped > 0) {
        // After the disk clause the count goes on in the same sentence; without it, it begins one
        // of its own.
        text += (status.diskSilentMs > 0 ? "; " : ". ") + std::to_string(status.dropped) +
                (status.dropped == 1 ? " cycle" : " cycles") +
                " could not be recorded (too many waited for the disk)";
    }
    return text;
}

std::string RecordingStopText(const RecordingStop& stop) {
    const std::string what = stop.started ? "Recording stopped" : "Recording could not start";
    switch (stop.end) {
    case RecordingEnd::Asked:
        return what + "." + WhatWasRecorded(stop);
    case RecordingEnd::LowSpace:
        // The free space is said to the kilobyte: beside a reserve of 200 MB, "200.0 MB free"
        // would not say why it was too little.
        return what + ": writing more would leave less than the " + SizeText(stop.keepFree) +
               " a recording keeps free on the disk of " + stop.folder + " (" +
               std::to_string(stop.freeBytes / 1024) + " kB free)." + WhatWasRecorded(stop);
    // WhatWasRecorded is left out here, since its totals include the deleted file and would
    // promise rows that are gone. The file count includes that file too, so only a count above 1
    // means that earlier files exist.
    case RecordingEnd::Deleted:
        return what + ": " + stop.path +
               " was deleted while it was recorded into, and the rows it held with it." +
               (stop.files > 1 ? " The recording's earlier files are in " + stop.folder + "."
                               : std::string());
    case RecordingEnd::FileError:
        return what + ": " + StepText(stop) + " failed: " + SystemErrorText(stop.error) + "." +
               WhatWasRecorded(stop);
    }
    return what + ".";
}

std::string SleepProblemText(const SleepProblem& problem) {
    std::string why;
    switch (problem.kind) {
    case SleepProblem::Kind::NoSystemBus:
        why = "the system bus cannot be reached";
        break;
    case SleepProblem::Kind::Refused:
        why = "systemd-logind refused";
        break;
    case SleepProblem::Kind::NoHandle:
        why = "systemd-logind gave no inhibitor";
        break;
    }
    // The detail is optional; without it no empty brackets are shown.
    if (!problem.detail.empty()) {
        why += " (" + problem.detail + ")";
    }
    return "The system cannot be asked not to suspend while recording: " + why +
           ". The recording goes on; keep the PC from suspending, or the recording pauses with "
           "it.";
}
