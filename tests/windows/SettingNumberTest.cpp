/*
 * Checks the value and the validity flag that ParseSettingNumber gives for well-formed, faulty and
 * overflowing texts.
 */
#include "SettingNumber.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingNumberTest, ReadsSignedDecimalAndHexWithTheValidPartOnFaults) {
    struct Case {
        const char* text;
        std::int32_t value;
        bool valid;
    };
    // Reading stops at the first character that does not fit, keeping the value so far. For
    // "2147483648" the last digit would overflow, so 214748364 stays. Hex may fill all 32 bits, so
    // "$FFFFFFFF" is a valid -1, while a ninth digit is a fault. Leading spaces are skipped, but a
    // leading tab or a trailing space is a fault.
    const Case cases[] = {
        {"360", 360, true},
        {"0", 0, true},
        {"  42", 42, true},
        {"+7", 7, true},
        {"-12", -12, true},
        {"$10", 16, true},
        {"0x1F", 31, true},
        {"0XfF", 255, true},
        {"-$10", -16, true},
        {"$FFFFFFFF", -1, true},
        {"2147483647", 2147483647, true},
        {"-2147483648", -2147483647 - 1, true},
        {"", 0, false},
        {"   ", 0, false},
        {"-", 0, false},
        {"+", 0, false},
        {"$", 0, false},
        {"0x", 0, false},
        {"12x", 12, false},
        {"12 ", 12, false},
        {"1 2", 1, false},
        {"--1", 0, false},
        {"+-1", 0, false},
        {"3.5", 3, false},
        {"$1G", 1, false},
        {"1e3", 1, false},
        {"2147483648", 214748364, false},
        {"-2147483649", -214748364, false},
        {"99999999999", 999999999, false},
        {"$100000000", 0x10000000, false},
        {"\t5", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseSettingNumber(c.text), (ParsedNumber{c.value, c.valid}))
            << "'" << c.text << "'";
    }
}

} // namespace
