// The angle text for any double: at most five single-byte characters, never a crash; for a
// finite angle the first five characters of the full text, which reads back to the angle
// within half a tenth (plus what a double's 15 significant digits leave open).

#include "AngleText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Fail(const char* what, double angle, const std::string& text) {
    std::fprintf(stderr, "%s: angle %.17g text '%s'\n", what, angle, text.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double)) {
        return 0;
    }
    double angle = 0;
    std::memcpy(&angle, data, sizeof angle);
    const std::string text = AngleText(angle);
    if (text.size() > 5) {
        Fail("longer than five characters", angle, text);
    }
    for (char c : text) {
        if (!std::strchr(" -.0123456789", c) || c == '\0') {
            Fail("unexpected character", angle, text);
        }
    }
    if (!std::isfinite(angle)) {
        if (text != UndefinedAngleText) {
            Fail("undefined angle not shown as such", angle, text);
        }
        return 0;
    }
    const std::string full = FullAngleText(angle);
    if (full.substr(0, 5) != text) {
        Fail("text is not the start of the full text", angle, full);
    }
    const long double back = std::strtold(full.c_str(), nullptr);
    const long double error = std::fabs(back - static_cast<long double>(angle));
    const long double allowed = 0.05L + 1e-14L * std::fabs(static_cast<long double>(angle)) + 1e-12L;
    if (error > allowed) {
        Fail("full text does not read back to the angle", angle, full);
    }
    return 0;
}
