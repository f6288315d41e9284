#include "RecordingMailbox.h"

#include <algorithm>
#include <utility>

std::optional<std::size_t> WaitingLimit(const ToRecording& item) {
    if (item.kind == ToRecording::Kind::Cycle) {
        return ToRecording::MaximumCycles;
    }
    return std::nullopt;
}

bool ReplaceWaiting(std::deque<ToRecorder>& waiting, ToRecorder& item) {
    if (item.kind != ToRecorder::Kind::Status) {
        return false;
    }
    const auto same = std::find_if(waiting.begin(), waiting.end(),
                                   [&](const ToRecorder& r) { return r.kind == item.kind; });
    if (same == waiting.end()) {
        return false;
    }
    *same = std::move(item);
    return true;
}

void MakeWhole(ToRecording& /*item*/) {}

void MakeWhole(ToRecorder& /*item*/) {}
