/*
 * Remembers when the allowed commands of the last second came and refuses another once perSecond_
 * are held; refused ones are not counted.
 */
#include "CommandRate.h"

bool CommandRate::Allow(Clock::time_point now) {
    while (!recent_.empty() && now - recent_.front() >= std::chrono::seconds(1)) {
        recent_.pop_front();
    }
    if (static_cast<int>(recent_.size()) >= perSecond_) {
        return false;
    }
    recent_.push_back(now);
    return true;
}
