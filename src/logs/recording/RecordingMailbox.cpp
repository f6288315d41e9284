#include "RecordingMailbox.h"

#include <algorithm>
#include <utility>

bool RecordingMailbox::PutForRecording(ToRecording item) {
    bool wasEmpty = false;
    {
        const std::lock_guard lock(mutex_);
        if (item.kind == ToRecording::Kind::Cycle) {
            if (cyclesWaiting_ >= MaximumCycles) {
                return false;
            }
            ++cyclesWaiting_;
        }
        wasEmpty = toRecording_.empty();
        toRecording_.push_back(std::move(item));
    }
    if (wasEmpty) {
        emit RecordingHasMail();
    }
    return true;
}

void RecordingMailbox::PutForRecorder(ToRecorder item) {
    bool wasEmpty = false;
    {
        const std::lock_guard lock(mutex_);
        wasEmpty = toRecorder_.empty();
        const auto waiting =
            std::find_if(toRecorder_.begin(), toRecorder_.end(), [&](const ToRecorder& r) {
                return item.kind == ToRecorder::Kind::Status && r.kind == item.kind;
            });
        if (waiting != toRecorder_.end()) {
            *waiting = std::move(item);
        } else {
            toRecorder_.push_back(std::move(item));
        }
    }
    if (wasEmpty) {
        emit RecorderHasMail();
    }
}

std::vector<RecordingMailbox::ToRecording> RecordingMailbox::TakeForRecording() {
    std::vector<ToRecording> taken;
    const std::lock_guard lock(mutex_);
    taken.swap(toRecording_);
    cyclesWaiting_ = 0;
    return taken;
}

std::vector<RecordingMailbox::ToRecorder> RecordingMailbox::TakeForRecorder() {
    std::vector<ToRecorder> taken;
    const std::lock_guard lock(mutex_);
    taken.swap(toRecorder_);
    return taken;
}
