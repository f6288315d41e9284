#include "AngleText.h"

#include "Decode.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(AngleTextTest, FormatsOneDecimalRightAlignedAndCutToFive) {
    struct Case {
        double angle;
        const char* text;
    };
    const Case cases[] = {
        {0.0, " 0.0"},       {7.5, " 7.5"},       {45.0, "45.0"},    {359.0, "359.0"},
        {-1.0, "-1.0"},      {-12.5, "-12.5"},    {1000.0, "1000."}, {32767.0, "32767"},
        {11.25, "11.3"},     {-11.25, "-11.3"},   {99.95, "100.0"},  {-99.95, "-100."},
        {0.04, " 0.0"},      {-0.04, " 0.0"},     {-0.05, "-0.1"},   {-0.0, " 0.0"},
        {123456.0, "12345"}, {-32767.0, "-3276"}, {1e300, "10000"},  {359.96, "360.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AngleText(c.angle), c.text) << c.angle;
    }
}

// The angle is a binary product; a tie such as 360 / 2400 = 0.15 is stored a hair below and
// must still round the way the decimal value does.
TEST(AngleTextTest, DecimalTiesFromTheAngleArithmeticRoundAwayFromZero) {
    struct Case {
        std::uint16_t pulses;
        std::int32_t steps;
        const char* text;
    };
    const Case cases[] = {
        {2400, 1, " 0.2"}, {2400, -1, "-0.2"}, {1024, 32, "11.3"},
        {4800, 3, " 0.2"}, {2400, 7, " 1.1"},  {7200, 1, " 0.1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AngleText(AngleOf(c.pulses, c.steps)), c.text)
            << c.pulses << " pulses, " << c.steps << " steps";
    }
}

TEST(AngleTextTest, UndefinedAnglesShowDashes) {
    for (double angle :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(AngleText(angle), "---.-");
    }
}

TEST(AngleTextTest, FullTextKeepsEveryDigit) {
    EXPECT_EQ(FullAngleText(32767.0), "32767.0");
    EXPECT_EQ(FullAngleText(-12.5), "-12.5");
    EXPECT_EQ(FullAngleText(1e15 + 0.25), "1000000000000000.3");
}

} // namespace
