/*
 * Checks that ShortText keeps at most the first five characters it is given and that a shorter
 * text fully replaces a longer one.
 */
#include "ShortText.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortTextTest, KeepsUpToFiveCharactersAndComparesByThem) {
    struct Case {
        const char* given;
        const char* kept;
    };
    const Case cases[] = {{"", ""}, {" 0.0", " 0.0"}, {"---.-", "---.-"}, {"1234.5", "1234."}};
    for (const Case& c : cases) {
        const ShortText text(c.given);
        EXPECT_EQ(text.View(), c.kept) << c.given;
        EXPECT_EQ(text, std::string(c.kept)) << c.given;
    }
    ShortText text = std::string("180.0");
    text = "7.5";
    EXPECT_EQ(text, "7.5"); // a shorter text leaves nothing of the longer one behind
    // Texts compare as characters, not as numbers, so a trailing zero matters.
    EXPECT_FALSE(text == "7.50");
    text.clear();
    EXPECT_TRUE(text.empty());
}

} // namespace
