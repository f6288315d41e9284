#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Times in a log's header: milliseconds since the Unix epoch, written to the millisecond.
std::string UtcTimeText(std::int64_t utcMs); // "2026-12-15T03:00:00.000Z"
// The same instant as local time with its offset east of UTC: "2026-12-15T04:00:00.000+01:00".
std::string LocalTimeText(std::int64_t utcMs, int offsetSeconds);

std::optional<std::int64_t> ParseUtcTime(std::string_view text);

struct LocalTime {
    std::int64_t utcMs = 0;
    int offsetSeconds = 0;
};
std::optional<LocalTime> ParseLocalTime(std::string_view text);
