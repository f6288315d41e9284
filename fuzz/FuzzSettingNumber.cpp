// The setting-field number parse against a reference built the other way round: it finds the
// whole digit run first and then shortens it from the back until the standard library's
// conversion accepts a value within range.

#include "SettingNumber.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

bool IsDigitIn(char c, int base) {
    if (c >= '0' && c <= '9') {
        return true;
    }
    return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

ParsedNumber Reference(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {0, false};
    }
    std::string_view rest = text.substr(first);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    int base = 10;
    if (rest.starts_with("$")) {
        base = 16;
        rest.remove_prefix(1);
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        rest.remove_prefix(2);
    }
    std::size_t run = 0;
    while (run < rest.size() && IsDigitIn(rest[run], base)) {
        ++run;
    }
    const std::uint64_t limit =
        base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t magnitude = 0;
    std::size_t used = run;
    for (; used > 0; --used) {
        std::uint64_t value = 0;
        const auto result = std::from_chars(rest.data(), rest.data() + used, value, base);
        if (result.ec == std::errc{} && value <= limit) {
            magnitude = value;
            break;
        }
    }
    const bool valid = run > 0 && used == run && run == rest.size();
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative) {
        bits = ~bits + 1u;
    }
    return {static_cast<std::int32_t>(bits), valid};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParsedNumber got = ParseSettingNumber(text);
    const ParsedNumber want = Reference(text);
    if (!(got == want)) {
        std::fprintf(stderr, "parse mismatch: got (%d, %d), reference (%d, %d)\n", got.value,
                     got.valid, want.value, want.valid);
        std::abort();
    }
    return 0;
}
