/*
 * Sets the mailbox's rules: a limit on waiting cycles but none on starts, stops and shutdowns, and
 * replacement for statuses alone.
 */
#include "RecordingMailbox.h"

std::optional<std::size_t> WaitingLimit(const ToRecording& item) {
    if (item.kind == ToRecording::Kind::Cycle) {
        return ToRecording::MaximumCycles;
    }
    return std::nullopt;
}

bool ReplaceWaiting(std::deque<ToRecorder>& waiting, ToRecorder& item) {
    return ReplaceSameKind(waiting, item, {ToRecorder::Kind::Status});
}

void MakeWhole(ToRecording& /*item*/) {}

void MakeWhole(ToRecorder& /*item*/) {}
