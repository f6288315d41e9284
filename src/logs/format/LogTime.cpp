/*
 * Converts between milliseconds since 1970 and the fixed-width times of a log's header. WallText
 * and ParseWall handle the 23 characters that both forms share, as a time with no zone. The
 * functions for UTC and local time add or check the ending, and the local ones shift by the
 * offset. A text that does not fit exactly gives no value, not a partial one.
 */
#include "LogTime.h"

#include <charconv>
#include <chrono>

namespace {

using namespace std::chrono;

constexpr std::int64_t MsPerDay = 86400000;

void AppendNumber(std::string& s, long long value, int width) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    // The width is a minimum: 7 at width 3 becomes "007", and a longer number is not cut.
    for (auto n = end - digits; n < width; ++n) {
        s += '0';
    }
    s.append(digits, end);
}

// "YYYY-MM-DDTHH:MM:SS.mmm" of a time counted in milliseconds from 1970-01-01T00:00.
std::string WallText(std::int64_t ms) {
    std::int64_t day = ms / MsPerDay;
    std::int64_t inDay = ms % MsPerDay;
    // Division rounds toward zero, so a time before 1970 has to move to the day before. -1 ms
    // gives day 0 and -1, corrected to day -1 and 86399999, which is 1969-12-31T23:59:59.999.
    if (inDay < 0) {
        inDay += MsPerDay;
        --day;
    }
    const year_month_day date{sys_days{days{day}}};
    std::string s;
    AppendNumber(s, static_cast<int>(date.year()), 4);
    s += '-';
    AppendNumber(s, static_cast<unsigned>(date.month()), 2);
    s += '-';
    AppendNumber(s, static_cast<unsigned>(date.day()), 2);
    s += 'T';
    AppendNumber(s, inDay / 3600000, 2);
    s += ':';
    AppendNumber(s, inDay / 60000 % 60, 2);
    s += ':';
    AppendNumber(s, inDay / 1000 % 60, 2);
    s += '.';
    AppendNumber(s, inDay % 1000, 3);
    return s;
}

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        // Signs and spaces are refused too. On false, value may hold part of a number, so callers
        // must drop it.
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Reads "YYYY-MM-DDTHH:MM:SS.mmm" at the start of text; the milliseconds from 1970.
std::optional<std::int64_t> ParseWall(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    // The length is tested first because the separators are indexed directly. Longer text passes,
    // since the callers check what follows.
    if (text.size() < 23 || !Digits(text, 0, 4, y) || text[4] != '-' || !Digits(text, 5, 2, mo) ||
        text[7] != '-' || !Digits(text, 8, 2, d) || text[10] != 'T' || !Digits(text, 11, 2, h) ||
        text[13] != ':' || !Digits(text, 14, 2, mi) || text[16] != ':' || !Digits(text, 17, 2, s) ||
        text[19] != '.' || !Digits(text, 20, 3, ms)) {
        return std::nullopt;
    }
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)},
                              day{static_cast<unsigned>(d)}};
    // This must come before the conversion to sys_days, which would turn February 30 into a day in
    // March without complaint.
    if (!date.ok() || h > 23 || mi > 59 || s > 59) {
        return std::nullopt;
    }
    const std::int64_t days = sys_days{date}.time_since_epoch().count();
    // 01:02:03.004 becomes 62 minutes, 3723 seconds and then 3723004 ms within the day.
    return days * MsPerDay + ((h * 60LL + mi) * 60 + s) * 1000 + ms;
}

} // namespace

std::string UtcTimeText(std::int64_t utcMs) {
    return WallText(utcMs) + 'Z';
}

std::string LocalTimeText(std::int64_t utcMs, int offsetSeconds) {
    std::string s = WallText(utcMs + offsetSeconds * 1000LL);
    // The sign is written once, apart from the digits, so -5400 gives "-01:30" and not a minus in
    // both parts.
    const int magnitude = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    s += offsetSeconds < 0 ? '-' : '+';
    AppendNumber(s, magnitude / 3600, 2);
    s += ':';
    AppendNumber(s, magnitude / 60 % 60, 2);
    return s;
}

std::optional<std::int64_t> ParseUtcTime(std::string_view text) {
    if (text.size() != 24 || text[23] != 'Z') {
        return std::nullopt;
    }
    return ParseWall(text);
}

std::optional<LocalTime> ParseLocalTime(std::string_view text) {
    int oh = 0, om = 0;
    if (text.size() != 29 || (text[23] != '+' && text[23] != '-') || !Digits(text, 24, 2, oh) ||
        text[26] != ':' || !Digits(text, 27, 2, om) || oh > 23 || om > 59) {
        return std::nullopt;
    }
    const auto local = ParseWall(text);
    if (!local) {
        return std::nullopt;
    }
    // The sign covers hours and minutes together: "-01:30" is -5400 seconds, not -3600 + 1800.
    const int offset = (text[23] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
    // UTC is local time less the offset: 04:00 at +01:00 is 03:00 UTC.
    return LocalTime{*local - offset * 1000LL, offset};
}
