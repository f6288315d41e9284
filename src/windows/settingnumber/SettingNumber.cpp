/*
 * Reads the text once from left to right: spaces, sign, hex prefix, digits. The digits gather in
 * an unsigned 64-bit magnitude, and the sign is applied only on return, for a valid and an invalid
 * text alike.
 */
#include "SettingNumber.h"

namespace {

int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hex && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (hex && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::int32_t Signed(std::uint64_t magnitude, bool negative) {
    // magnitude <= 0xFFFFFFFF; hex may fill all 32 bits, which wraps as two's complement.
    auto bits = static_cast<std::uint32_t>(magnitude);
    if (negative) {
        // Unsigned subtraction cannot overflow: 2147483648 negated gives the least 32-bit value,
        // and -$FFFFFFFF gives 1.
        bits = 0u - bits;
    }
    return static_cast<std::int32_t>(bits);
}

} // namespace

ParsedNumber ParseSettingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A sign or prefix with no digits after it ends here as invalid, just as an empty text does.
    if (i == text.size()) {
        return {0, false};
    }
    const std::uint64_t base = hex ? 16 : 10;
    // A negative decimal may go one further than a positive one. Hex has the same limit with
    // either sign.
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 2147483648u : 2147483647u);
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], hex);
        const std::uint64_t next = magnitude * base + static_cast<std::uint64_t>(digit);
        // The magnitude has not taken in the bad digit yet, so "12a" returns 12 and "2147483648"
        // returns 214748364, both invalid. A digit of -1 makes next meaningless, but is refused
        // whatever next holds.
        if (digit < 0 || next > limit) {
            return {Signed(magnitude, negative), false};
        }
        magnitude = next;
    }
    return {Signed(magnitude, negative), true};
}
