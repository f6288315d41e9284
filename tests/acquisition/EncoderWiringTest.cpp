// The wiring facts hold together: every line is wired once, and what BCD can count on an axis
// is what its lines' digits reach.

#include "EncoderWiring.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>

namespace {

TEST(EncoderWiringTest, EveryLineIsWiredOnceAndNamedByItsIndicator) {
    std::set<std::pair<int, int>> groupPins;
    for (std::size_t i = 0; i < WiredLines.size(); ++i) {
        const WiredLine& line = WiredLines[i];
        SCOPED_TRACE(i);
        ASSERT_NE(line.name, nullptr);
        EXPECT_EQ(line.name, "L" + std::to_string(line.indicator));
        EXPECT_EQ(line.indicator, line.elevation ? ElevationIndicatorBase + line.bit : line.bit);
        EXPECT_EQ(i, line.elevation ? AzimuthLineCount + line.bit : line.bit);
        const WiringGroup& group = WiringGroups[static_cast<std::size_t>(line.group)];
        EXPECT_EQ(group.elevation, line.elevation);
        EXPECT_EQ(std::string(group.name).substr(0, 2),
                  line.elevation ? ElevationName : AzimuthName);
        EXPECT_TRUE(groupPins.insert({line.group, line.pin}).second) << "pin used twice";
    }
    EXPECT_EQ(groupPins.size(), std::size_t{EncoderLineCount});
}

// The largest count whose BCD digits are all valid (at most 9) on the axis's lines, plus one.
int BcdCount(int lines) {
    int largest = 0;
    int decade = 1;
    for (int first = 0; first < lines; first += 4, decade *= 10) {
        int digit = 0;
        for (int bit = first; bit < lines && bit < first + 4; ++bit) {
            digit += BcdWeights[static_cast<std::size_t>(bit)] / decade;
        }
        largest += std::min(digit, 9) * decade;
    }
    return largest + 1;
}

TEST(EncoderWiringTest, BcdCapacitiesAreWhatTheDigitsOnTheLinesCount) {
    EXPECT_EQ(AzimuthBcdCapacity, BcdCount(AzimuthLineCount));
    EXPECT_EQ(ElevationBcdCapacity, BcdCount(ElevationLineCount));
}

} // namespace
