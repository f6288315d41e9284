#include "GrayTables.h"

#include <gtest/gtest.h>

namespace {

class GrayTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildGrayTables(codes, inverse); }
    static inline GrayTable codes{};
    static inline GrayTable inverse{};
};

TEST_F(GrayTablesTest, KnownCodesDecodeToTheirPositions) {
    struct Case {
        std::uint16_t code;
        std::uint16_t position;
    };
    const Case cases[] = {
        {0, 0},          {1, 1},          {3, 2},       {2, 3},
        {0x4000, 32767}, {0x7FFF, 21845}, {0x3FF, 682}, {0x200, 1023},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inverse[c.code], c.position) << "code 0x" << std::hex << c.code;
    }
    EXPECT_EQ(codes[32767], 16384);
}

TEST_F(GrayTablesTest, TableIsTheReflectedBinaryCodeAndItsInverse) {
    for (unsigned i = 0; i < GrayCodeCount; ++i) {
        ASSERT_EQ(codes[i], i ^ (i >> 1)) << i;
        ASSERT_EQ(inverse[codes[i]], i) << i;
    }
}

TEST_F(GrayTablesTest, ProgramTablesAreZeroUntilBuilt) {
    // Nothing in this test binary builds the program's tables before this test (the one below
    // does, later; each test also runs in a process of its own under ctest).
    EXPECT_EQ(GrayDecTab[1], 0);
    EXPECT_EQ(GrayTab[32767], 0);
}

// Everything but the classic scan decodes with the conversions built at compile time; they
// give what the program's tables hold, code by code.
TEST_F(GrayTablesTest, TheCompileTimeConversionsAgreeWithTheTables) {
    for (unsigned i = 0; i < GrayCodeCount; ++i) {
        ASSERT_EQ(GrayCodeOf(i), codes[i]) << i;
        ASSERT_EQ(PositionOfGray(i), inverse[i]) << i;
    }
}

TEST_F(GrayTablesTest, BuildingFillsTheProgramTables) {
    BuildGrayTables();
    EXPECT_EQ(GrayDecTab, inverse);
    EXPECT_EQ(GrayTab, codes);
}

} // namespace
