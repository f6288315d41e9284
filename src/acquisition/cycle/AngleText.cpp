#include "AngleText.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// Plain decimal digits of a non-negative finite value, as "123.456...".
//
// Below 1e13 the value is first taken to 15 significant digits, what a double carries
// reliably: the angle is a product of binary fractions, so 360 / 2400 * 1 is stored as
// 0.149999999999999994 and would otherwise round down, where everyone reading 0.15 expects
// 0.2. From 1e13 up that would cost the decimals themselves, and the exact expansion is used.
std::string DecimalDigits(double magnitude) {
    // std::to_chars writes as printf does in the "C" locale, whatever locale the user runs
    // (the toolkit applies the user's locale at start, and printf would then write the user's
    // decimal point, which may be more than one byte).
    char buf[400];
    if (magnitude >= 1e13) {
        const auto end =
            std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, 20);
        return std::string(buf, end.ptr);
    }
    // d.dddddddddddddde[+-]xx
    const auto end =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    const std::string_view text(buf, static_cast<std::size_t>(end.ptr - buf));
    const auto e = text.find('e');
    std::string mantissa;
    mantissa += text[0];
    mantissa.append(text.substr(2, e - 2));
    int exponent = 0;
    std::from_chars(text.data() + e + 2, end.ptr, exponent);
    if (text[e + 1] == '-') {
        exponent = -exponent;
    }
    // Place the decimal point exponent + 1 digits into the mantissa.
    std::string digits;
    if (exponent < 0) {
        digits = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    } else {
        const auto intDigits = static_cast<std::size_t>(exponent) + 1;
        if (mantissa.size() < intDigits + 1) {
            mantissa.append(intDigits + 1 - mantissa.size(), '0');
        }
        digits = mantissa.substr(0, intDigits) + "." + mantissa.substr(intDigits);
    }
    return digits;
}

// Rounds "I.FFF" to one decimal, halves up (on a magnitude that is away from zero).
std::string RoundToOneDecimal(const std::string& digits) {
    const auto point = digits.find('.');
    std::string kept = digits.substr(0, point) + digits.substr(point + 1, 1);
    const bool roundUp = point + 2 < digits.size() && digits[point + 2] >= '5';
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') {
            kept[i] = '0';
            --i;
        }
        if (i < 0) {
            kept.insert(kept.begin(), '1');
        } else {
            ++kept[i];
        }
    }
    kept.insert(kept.size() - 1, ".");
    return kept;
}

} // namespace

std::string FullAngleText(double angle) {
    if (!std::isfinite(angle)) {
        return UndefinedAngleText;
    }
    std::string text = RoundToOneDecimal(DecimalDigits(std::fabs(angle)));
    // A negative angle that rounds to zero shows as 0.0, not as -0.0.
    if (angle < 0 && text.find_first_not_of("0.") != std::string::npos) {
        text.insert(text.begin(), '-');
    }
    if (text.size() < 4) {
        text.insert(text.begin(), 4 - text.size(), ' ');
    }
    return text;
}

std::string AngleText(double angle) {
    return FullAngleText(angle).substr(0, 5);
}
