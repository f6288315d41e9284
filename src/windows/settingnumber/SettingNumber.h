#pragma once

#include <cstdint>
#include <string_view>

// A setting field's text read as a signed 32-bit integer: leading spaces, then one "+" or "-",
// then decimal digits, or hexadecimal digits after "$" or "0x". The text is invalid when it is
// empty, holds any other character, or leaves the 32-bit range (up to 0xFFFFFFFF in hex).
// For an invalid text the value is that of the valid part before the fault (0 when there is
// none).
struct ParsedNumber {
    std::int32_t value = 0;
    bool valid = false;
    bool operator==(const ParsedNumber&) const = default;
};

ParsedNumber ParseSettingNumber(std::string_view text);
