#pragma once

#include <chrono>
#include <deque>

// Whether a client keeps to its pace: at most `perSecond` commands within any one second.
class CommandRate {
public:
    using Clock = std::chrono::steady_clock;

    explicit CommandRate(int perSecond) : perSecond_(perSecond) {}

    // Counts a command at `now` (never earlier than the last); false when it is one more than
    // the pace allows within the second up to it.
    bool Allow(Clock::time_point now);

private:
    int perSecond_;
    std::deque<Clock::time_point> recent_; // the times of the last perSecond commands
};
