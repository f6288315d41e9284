// A client's pace: at most so many commands within any one second, counted on a sliding
// second, not in fixed seconds a burst could straddle.

#include "CommandRate.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = CommandRate::Clock;

struct RateRow {
    const char* name;
    int perSecond;
    std::vector<Clock::duration> times; // each command's time after the first
    int allowed;                        // commands allowed before the first refusal
};

TEST(CommandRate, AllowsTheLimitWithinAnySecondAndNoMore) {
    const auto spaced = [](int count, Clock::duration step) {
        std::vector<Clock::duration> times;
        for (int i = 0; i < count; ++i) {
            times.push_back(i * step);
        }
        return times;
    };
    std::vector<Clock::duration> straddling = spaced(5, 1ms);
    for (int i = 0; i < 5; ++i) {
        straddling.push_back(999ms + i * 1ms); // the second burst within a second of the first
    }
    const RateRow rows[] = {
        {"ten a second, a minute long", 10, spaced(600, 100ms), 600},
        {"all at once", 5, spaced(20, 0ms), 5},
        {"a burst, then another just within the second", 5, straddling, 5},
        {"a burst, then another a second later", 5,
         [] {
             std::vector<Clock::duration> t(5, 0ms);
             t.insert(t.end(), 5, 1s);
             return t;
         }(),
         10},
    };
    for (const RateRow& row : rows) {
        CommandRate rate(row.perSecond);
        const Clock::time_point start{};
        int allowed = 0;
        for (const Clock::duration t : row.times) {
            if (!rate.Allow(start + t)) {
                break;
            }
            ++allowed;
        }
        EXPECT_EQ(allowed, row.allowed) << row.name;
    }
}

} // namespace
