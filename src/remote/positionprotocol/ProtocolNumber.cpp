/*
 * Writes doubles as protocol text through std::to_chars, either in the fewest digits that read
 * back exactly or with six fixed decimals.
 */
#include "ProtocolNumber.h"

#include <charconv>
#include <string_view>

namespace {

constexpr std::size_t PlainLimit = 32;

} // namespace

std::string ProtocolNumber(double value) {
    // std::to_chars writes as the C locale does, whatever locale the program runs under.
    value += 0.0; // -0 becomes +0
    // Holds any finite double in fixed notation; the largest has 309 digits before the point.
    char buf[400];
    auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string_view text(buf, static_cast<std::size_t>(end.ptr - buf));
    // 1e-40 would take 42 characters in fixed notation, so it is sent as "1e-40".
    if (end.ec != std::errc{} || text.size() > PlainLimit) {
        end = std::to_chars(buf, buf + sizeof buf, value);
        return std::string(buf, end.ptr);
    }
    std::string plain(text);
    // A whole number comes without a point: 180 becomes "180.0".
    if (plain.find('.') == std::string::npos) {
        plain += ".0";
    }
    return plain;
}

std::string ProtocolLimit(double value) {
    char buf[400];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    return std::string(buf, end.ptr);
}
