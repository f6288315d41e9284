// The signature of a multiplexer latch that does not hold: words whose groups come from both
// sides of a step, for one cycle. Each threshold has a case just inside it and one just outside.

#include "TornWordWatch.h"

#include "LineCheck.h"
#include "LineCheckWording.h"
#include "SyntheticCycles.h"

#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t LowGroup = 0x001F;   // Az-LB: the units digit and the tens' lowest line
constexpr std::uint16_t HighGroups = 0x7FE0; // Az-MB and Az-HB

CodeTable Bcd(std::uint16_t pulses) {
    return CodeTable(false, {AxisCode::Bcd, pulses, 0});
}

// The word read when Az-LB is read at `before` and the groups after it at `after`.
std::uint16_t TornWord(const CodeTable& t, int before, int after) {
    return static_cast<std::uint16_t>((t.WordAt(before) & LowGroup) |
                                      (t.WordAt(after) & HighGroups));
}

struct Watched {
    int torn = 0, unexplained = 0, explainedJumps = 0;
    bool operator==(const Watched&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Watched& w) {
    return os << "torn " << w.torn << ", unexplained " << w.unexplained << ", jumps "
              << w.explainedJumps;
}

Watched Watch(const CodeTable& t, const std::vector<std::uint16_t>& words) {
    TornWordWatch watch(t, LineCheck::DefaultJumpDivisor);
    for (const std::uint16_t w : words) {
        watch.Feed(w);
    }
    return {watch.Torn(), watch.Unexplained(), watch.ExplainedJumps()};
}

} // namespace

TEST(TornWordWatchTest, AWordTornAcrossACarryForOneCycleIsTornAndNothingElse) {
    const CodeTable t = Bcd(360); // a jump: more than 11 steps
    const auto w = [&](int p) { return t.WordAt(p); };
    const std::uint16_t up = TornWord(t, 19, 20);   // reads 39
    const std::uint16_t down = TornWord(t, 20, 19); // reads 0
    struct Case {
        const char* name;
        std::vector<std::uint16_t> words;
        Watched expected;
    };
    const Case cases[] = {
        {"19 -> 20 torn, whole again", {w(18), w(19), up, w(21), w(22)}, {1, 0, 2}},
        {"20 -> 19 torn, whole again", {w(21), w(20), down, w(18), w(17)}, {1, 0, 2}},
        {"over the wrap", {w(358), w(359), TornWord(t, 359, 0), w(1), w(2)}, {1, 0, 2}},
        {"torn for two cycles", {w(18), w(19), up, up, w(21), w(22)}, {0, 2, 0}},
        // 39 -> 30 is no jump: only the jump into it is the tear's.
        {"the neighbours 11 steps apart", {w(18), w(19), up, w(30), w(31)}, {1, 0, 1}},
        {"the neighbours 12 steps apart: a jump", {w(18), w(19), up, w(31), w(32)}, {0, 1, 0}},
        {"standing next to the step", {w(19), w(19), up, w(19), w(19)}, {1, 0, 2}},
        {"standing a step further off", {w(18), w(18), up, w(18), w(18)}, {0, 2, 0}},
        {"a jump to no mix of nearby groups", {w(18), w(19), w(50), w(20), w(21)}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Watch(t, c.words), c.expected) << c.name;
    }
}

TEST(TornWordWatchTest, ATornHundredsDigitIsInvalidAndExplainedToo) {
    // 799 -> 800 between Az-MB (hundreds' lower two lines) and Az-HB (the upper two) reads the
    // hundreds digit 11.
    const CodeTable t = Bcd(8000);
    const auto w = [&](int p) { return t.WordAt(p); };
    const auto torn = static_cast<std::uint16_t>((w(799) & 0x03FF) | (w(800) & 0x7C00));
    ASSERT_GT(t.Decode(torn).invalidDigits, 0);
    EXPECT_EQ(Watch(t, {w(798), w(799), torn, w(801)}), (Watched{1, 0, 1}));
}

TEST(TornWordWatchTest, InGrayATornWordIsAPositionOfTheMotionButAtAWrapOfSeveralLines) {
    // A step changes one line, so the word is one of the two positions, whole; only the wrap of
    // 360 steps, 359 -> 0, changes five lines, two of them in Az-LB.
    const CodeTable plain(false, {AxisCode::Gray, 360, 0});
    const CodeTable excess(false, {AxisCode::Gray, 360, 76});
    for (const CodeTable* t : {&plain, &excess}) {
        const auto w = [&](int p) { return t->WordAt(p); };
        for (int p = 0; p < 360; ++p) {
            const bool seen = t == &plain && p == 359;
            EXPECT_EQ(Watch(*t, {w(p - 1), w(p), TornWord(*t, p, p + 1), w(p + 2), w(p + 3)}),
                      (seen ? Watched{1, 0, 2} : Watched{}))
                << p << " excess " << t->Setup().excess;
        }
    }
}

// Through the whole check: the latch is named once its torn words explain every jump and there
// are three of them; before that the check says it cannot tell yet and blames no line.
TEST(TornWordWatchTest, TheLatchIsNamedAfterThreeTornWords) {
    const auto run = [](int tears) {
        synthetic::Rig rig;
        rig.window.modes = {false, true, true, false};
        rig.az.code = synthetic::Code::Bcd;
        std::vector<int> steps(75);
        std::iota(steps.begin(), steps.end(), 0);
        rig.az.motion = synthetic::Positions(steps); // a step a cycle
        rig.el.motion = synthetic::Standing(30);
        const CodeTable t = Bcd(360);
        LineCheck check;
        for (int p = 0; p < 75; ++p) {
            ShownCycle shown = rig.Next();
            // Torn at the carries 19 -> 20, 39 -> 40, 59 -> 60: the cycle at 20, 40, 60.
            if (p % 20 == 0 && p > 0 && p / 20 <= tears) {
                shown.Groups.AzLB() = TornWord(t, p - 1, p);
                shown.Groups.AzMB() = shown.Groups.AzHB() = 0;
            }
            check.Add(shown);
        }
        return WordFindings(check.Findings());
    };
    const LineCheckReport two = run(2);
    EXPECT_EQ(two.summary, "Az positions jumped 4 times: too few to tell the cause yet.");
    const LineCheckReport three = run(3);
    EXPECT_EQ(three.summary,
              "Multiplexer latch not holding: Az read torn words in 3 cycles (the groups of its "
              "word read from both sides of a step, whole again the next cycle); its 6 jumps are "
              "explained by it. Check the multiplexer's latch (select value 3).");
    for (const LineCheckReport* r : {&two, &three}) {
        for (const LineReport& l : r->lines) {
            EXPECT_FALSE(IsFault(l.verdict)) << l.name << " " << l.verdictText;
        }
    }
}
