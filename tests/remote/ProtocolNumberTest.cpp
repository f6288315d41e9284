// The numbers the protocol sends: plain C-locale digits that read back to the same double.

#include "ProtocolNumber.h"

#include "CycleDecoding.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

double ReadBack(const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ec, std::errc{}) << text;
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return value;
}

TEST(ProtocolNumberTest, Cases) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0.0"},
        {-0.0, "0.0"},
        {10.0, "10.0"},
        {-66.0, "-66.0"},
        {123.456789, "123.456789"},
        {-5.125, "-5.125"},
        // 360 / 2400 is stored as 0.149999999999999994...; its shortest text is 0.15.
        {AngleOf(2400, 1), "0.15"},
        {AngleOf(7, 3), "154.28571428571428"},
        {AngleOf(1, -65535), "-23592600.0"},
        {AngleOf(65535, 1), "0.005493247882810712"},
        {1e300, "1e+300"},
        {-1e-300, "-1e-300"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProtocolNumber(c.value), c.text) << c.text;
    }
}

// Every angle the decoding gives is sent plainly and read back to itself, so a client that
// prints two decimals rounds the angle itself, never a rounded copy of it.
TEST(ProtocolNumberTest, EveryDecodedAngleReadsBackToItself) {
    const std::uint16_t pulses[] = {1, 3, 7, 360, 1000, 1024, 2400, 4096, 9999, 36000, 65535};
    for (const std::uint16_t p : pulses) {
        for (std::int32_t position = -65535; position <= 32767; position += 7) {
            const double angle = AngleOf(p, position);
            const std::string text = ProtocolNumber(angle);
            ASSERT_EQ(ReadBack(text), angle) << p << " " << position << ": " << text;
            ASSERT_NE(text.find('.'), std::string::npos) << text;
            ASSERT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << text;
            ASSERT_LE(text.size(), 32u) << text;
        }
    }
}

TEST(ProtocolNumberTest, ValuesNoDecodingGivesStayShortAndExact) {
    const double values[] = {std::numeric_limits<double>::max(), -1e17, 1e-7, 3e-9,
                             std::numeric_limits<double>::denorm_min()};
    for (const double value : values) {
        const std::string text = ProtocolNumber(value);
        EXPECT_EQ(ReadBack(text), value) << text;
        EXPECT_LE(text.size(), 32u) << text;
    }
}

TEST(ProtocolNumberTest, Limits) {
    EXPECT_EQ(ProtocolLimit(-180), "-180.000000");
    EXPECT_EQ(ProtocolLimit(540), "540.000000");
    EXPECT_EQ(ProtocolLimit(0), "0.000000");
}

// The program runs under the user's locale, whose decimal point may be a comma or more than
// one byte; the protocol's numbers keep ".".
TEST(ProtocolNumberTest, TheUsersLocaleChangesNothing) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"de_DE.UTF-8", "ps_AF.UTF-8"}) {
        if (std::setlocale(LC_ALL, locale) == nullptr) {
            std::setlocale(LC_ALL, before.c_str());
            GTEST_SKIP() << "locale " << locale << " not installed (scripts/install-deps makes it)";
        }
        char printed[32];
        std::snprintf(printed, sizeof printed, "%.1f", 0.5);
        EXPECT_NE(std::string(printed), "0.5") << locale << ": the locale took no effect";
        EXPECT_EQ(ProtocolNumber(123.456789), "123.456789") << locale;
        EXPECT_EQ(ProtocolLimit(-20), "-20.000000") << locale;
    }
    std::setlocale(LC_ALL, before.c_str());
}

} // namespace
