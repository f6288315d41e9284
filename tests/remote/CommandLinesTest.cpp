// A client's bytes cut into lines, in any pieces, and the bound on a line's length.

#include "CommandLines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks that a client's bytes come out as whole lines however they were split on arrival, and
// that a line over the limit ends the taking for good. The tests feed bytes with Add, then drain
// with TakeAll, which calls Take until it answers something other than Line. What it gathers is
// the lines taken so far and the answer that ended them: NoneYet when more bytes are needed,
// TooLong when the limit was passed.
struct Taken {
    std::vector<std::string> lines;
    CommandLines::Next last = CommandLines::Next::NoneYet;
};

Taken TakeAll(CommandLines& lines) {
    Taken taken;
    std::string line;
    // The bound turns a Take that answers Line without end into a failure instead of a hang.
    for (int i = 0; i < 10000; ++i) {
        taken.last = lines.Take(line);
        if (taken.last != CommandLines::Next::Line) {
            return taken;
        }
        taken.lines.push_back(line);
    }
    ADD_FAILURE() << "more than 10000 lines";
    return taken;
}

TEST(CommandLinesTest, LinesInAnyPieces) {
    // 28 bytes holding five lines. The carriage return stays part of its line, and two newlines in
    // a row give an empty line, so neither is dropped here.
    const std::string sent = "\\dump_state\np\r\n\n+\\get_pos\nq\n";
    const std::vector<std::string> expected = {"\\dump_state", "p\r", "", "+\\get_pos", "q"};
    for (std::size_t piece = 1; piece <= sent.size(); ++piece) {
        CommandLines lines;
        std::vector<std::string> got;
        // substr shortens the last piece where the size does not divide evenly: pieces of 5 give
        // five full ones and one of 3.
        for (std::size_t i = 0; i < sent.size(); i += piece) {
            lines.Add(std::string_view(sent).substr(i, piece));
            const Taken taken = TakeAll(lines);
            EXPECT_EQ(taken.last, CommandLines::Next::NoneYet);
            got.insert(got.end(), taken.lines.begin(), taken.lines.end());
        }
        EXPECT_EQ(got, expected) << "pieces of " << piece;
    }
}

TEST(CommandLinesTest, AnUnfinishedLineWaits) {
    CommandLines lines;
    lines.Add("p");
    EXPECT_EQ(TakeAll(lines).last, CommandLines::Next::NoneYet);
    // The length is given because a plain literal would end at the NUL. The earlier "p" is kept
    // and joined with these bytes into one line of three.
    lines.Add(std::string("\0p\n", 3));
    const Taken taken = TakeAll(lines);
    ASSERT_EQ(taken.lines.size(), 1u);
    EXPECT_EQ(taken.lines[0], std::string("p\0p", 3));
}

TEST(CommandLinesTest, TheLongestLineIsTakenOneMoreIsTooLong) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<std::string> lines;
        CommandLines::Next last;
    };
    const std::string longest(CommandLines::MaxLineBytes, 'x');
    // Both lengths follow MaxLineBytes, so the cases stay at the edge if the limit changes. The
    // newline does not count: the longest line plus "\n" is still taken.
    const std::string tooLong(CommandLines::MaxLineBytes + 1, 'x');
    const Case cases[] = {
        {"the longest whole line", {longest + "\n"}, {longest}, CommandLines::Next::NoneYet},
        {"the longest, unfinished", {longest}, {}, CommandLines::Next::NoneYet},
        {"one more, whole", {tooLong + "\n"}, {}, CommandLines::Next::TooLong},
        {"one more, unfinished", {tooLong}, {}, CommandLines::Next::TooLong},
        {"one more, in pieces", {longest, "x"}, {}, CommandLines::Next::TooLong},
        {"lines before it are taken first",
         {"p\n_\n" + tooLong},
         {"p", "_"},
         CommandLines::Next::TooLong},
        {"a megabyte", {std::string(1 << 20, 'A')}, {}, CommandLines::Next::TooLong},
        {"lines after it are not", {tooLong + "\np\n"}, {}, CommandLines::Next::TooLong},
    };
    for (const Case& c : cases) {
        CommandLines lines;
        Taken all;
        for (const std::string& piece : c.pieces) {
            lines.Add(piece);
            const Taken taken = TakeAll(lines);
            all.lines.insert(all.lines.end(), taken.lines.begin(), taken.lines.end());
            // The answer after the last piece is the one compared. For the longest line followed
            // by "x", the first piece leaves NoneYet and the second turns it into TooLong.
            all.last = taken.last;
        }
        EXPECT_EQ(all.lines, c.lines) << c.name;
        EXPECT_EQ(all.last, c.last) << c.name;
    }
}

TEST(CommandLinesTest, TooLongStaysTooLong) {
    CommandLines lines;
    lines.Add(std::string(CommandLines::MaxLineBytes + 1, 'x'));
    std::string line;
    EXPECT_EQ(lines.Take(line), CommandLines::Next::TooLong);
    // This newline ends the overlong line and a good command follows, yet neither brings the lines
    // back into use.
    lines.Add("\np\n");
    EXPECT_EQ(lines.Take(line), CommandLines::Next::TooLong);
    EXPECT_EQ(lines.Take(line), CommandLines::Next::TooLong);
}

} // namespace
