#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

// When a fault held, as far as the record tells: from the cycle it was first seen in, or from
// the first cycle judged when it was there all along, until the first cycle it was seen gone.
struct FaultStretch {
    using TimePoint = std::chrono::steady_clock::time_point;
    std::optional<TimePoint> from;  // none: from the first cycle judged
    std::optional<TimePoint> until; // none: it holds now
    bool operator==(const FaultStretch&) const = default;
};

// The stretches over which one fault held, oldest first: one that holds now, one that was
// repaired, or several when it came and went. The most recent few are kept, with their count.
class FaultStretches {
public:
    using TimePoint = FaultStretch::TimePoint;
    static constexpr std::size_t Kept = 6;

    void Begin(std::optional<TimePoint> from) {
        if (Holds()) {
            return;
        }
        if (recent_.size() == Kept) {
            recent_.erase(recent_.begin());
        }
        recent_.push_back({from, std::nullopt});
        ++count_;
    }
    // The open stretch was first seen at `from`.
    void Retime(TimePoint from) {
        if (Holds()) {
            recent_.back().from = from;
        }
    }
    void End(TimePoint until) {
        if (Holds()) {
            recent_.back().until = until;
        }
    }

    bool Empty() const { return count_ == 0; }
    // The last stretch is still open: the fault holds now.
    bool Holds() const { return !recent_.empty() && !recent_.back().until; }
    // It held more than once: it comes and goes.
    bool Intermittent() const { return count_ > 1; }
    int Count() const { return count_; }
    const std::vector<FaultStretch>& Recent() const { return recent_; }
    // Whether it held from the first cycle judged and still does: nothing to tell of its times.
    bool Throughout() const { return count_ == 1 && Holds() && !recent_.back().from; }
    bool operator==(const FaultStretches&) const = default;

private:
    std::vector<FaultStretch> recent_;
    int count_ = 0;
};
