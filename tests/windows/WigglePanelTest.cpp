// The line check window's "Wiggle test" part, offscreen: Start and Stop, the counter, the lines,
// the advice, the beep and its switch, and that the counts live in the check, not the window.

#include "WigglePanel.h"

#include "LineCheck.h"
#include "LineCheckWindow.h"
#include "LogSaving.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Each mask keeps its bits at their place in the whole word rather than shifting them down, so bit
// n of azWord stands for line Ln in whichever group holds it.
ShownCycle Standing(std::uint16_t azWord) {
    ShownCycle v;
    v.Groups.AzLB() = azWord & 0x1F;
    v.Groups.AzMB() = azWord & 0x3E0;
    v.Groups.AzHB() = azWord & 0x7C00;
    v.Groups.ElLB() = 0x1B; // El at 18 (Gray 27): L50, L51, L53, L54 active
    v.Modes.AzGray = v.Modes.ElGray = true;
    return v;
}

// The Gray code of 123: 123 ^ 61 = 70, so L1, L2 and L6 are active. L7, L9 and L14, which the
// tests disturb, are inactive in it.
constexpr std::uint16_t Az123 = 123 ^ (123 >> 1);

// Time moves only where a test changes now, so ages and durations come out exact without waiting.
class WigglePanelTest : public testing::Test {
protected:
    void Cycle(std::uint16_t azWord) {
        // The clock and the number move before Add, so each cycle comes 270 ms and one number
        // after the last.
        now += 270ms;
        ShownCycle v = Standing(azWord);
        v.Cycle = ++number;
        check.Add(v);
    }

    std::chrono::steady_clock::time_point now{};
    std::uint64_t number = 0; // the scan's cycle numbers, without gaps
    // Members are built in this order and destroyed in reverse: now exists before the check that
    // is given a clock reading it, and check and beeps outlive the panel.
    LineCheck check{[this] { return now; }};
    int beeps = 0;
    WigglePanel panel{check, [this] { ++beeps; }};
};

TEST_F(WigglePanelTest, CountsTheEventsOfALineAndBeepsForThem) {
    Cycle(Az123);
    QTest::mouseClick(panel.startButton(), Qt::LeftButton);
    EXPECT_FALSE(panel.startButton()->isEnabled());
    EXPECT_TRUE(panel.stopButton()->isEnabled());
    Cycle(Az123);
    Cycle(Az123 ^ (1u << 14)); // L14 flickers on a standing azimuth
    panel.Refresh();
    EXPECT_EQ(panel.counter()->text(), "1");
    EXPECT_EQ(beeps, 1);
    Cycle(Az123);
    // L14 has now gone on, off and on again. Each change counts, in either direction, which makes
    // three events; the last two fall between two calls of Refresh and share a beep.
    Cycle(Az123 ^ (1u << 14));
    now += 10s;
    panel.Refresh();
    EXPECT_EQ(panel.counter()->text(), "3");
    EXPECT_EQ(beeps, 2); // one beep for each look that finds new events
    ASSERT_EQ(panel.lines()->rowCount(), 1);
    EXPECT_EQ(panel.lines()->item(0, 0)->text(), "L14");
    EXPECT_EQ(panel.lines()->item(0, 1)->text(), "Az-HB");
    EXPECT_EQ(panel.lines()->item(0, 2)->text(), "11");
    EXPECT_EQ(panel.lines()->item(0, 3)->text(), "3");
    EXPECT_EQ(panel.lines()->item(0, 4)->text(), "10 s ago");
    // Four cycles of 270 ms since Start and the 10 s make 11.08 s, shown in whole seconds.
    EXPECT_EQ(panel.running()->text(), "Running for 11 s");
    EXPECT_TRUE(panel.advice()->text().startsWith(
        "L14 (Az-HB, pin 11) changed alone: look at its wire between the encoder and the "
        "multiplexer"));
}

TEST_F(WigglePanelTest, TheBeepSwitchSilencesIt) {
    QTest::mouseClick(panel.startButton(), Qt::LeftButton);
    panel.beepSwitch()->setChecked(false);
    // The first cycle after Start has none before it to differ from, so it adds no event.
    Cycle(Az123);
    Cycle(Az123 ^ (1u << 9));
    panel.Refresh();
    EXPECT_EQ(panel.counter()->text(), "1");
    EXPECT_EQ(beeps, 0);
}

TEST_F(WigglePanelTest, StopKeepsTheCountsAndAnotherWindowShowsThem) {
    QTest::mouseClick(panel.startButton(), Qt::LeftButton);
    Cycle(Az123);
    Cycle(Az123 ^ (1u << 9));
    QTest::mouseClick(panel.stopButton(), Qt::LeftButton);
    Cycle(Az123); // not counted: the test stands
    EXPECT_TRUE(panel.startButton()->isEnabled());
    EXPECT_EQ(panel.counter()->text(), "1");
    EXPECT_EQ(panel.note()->text(), "Stopped.");

    // Built after Stop, this window shares nothing but the check with the first panel.
    LineCheckWindow window(check);
    EXPECT_EQ(window.wiggle()->counter()->text(), "1");
    EXPECT_EQ(window.wiggle()->lines()->item(0, 0)->text(), "L9");
}

TEST_F(WigglePanelTest, ASavedLogCarriesTheTestsStartStopAndGlitches) {
    Cycle(Az123);
    QTest::mouseClick(panel.startButton(), Qt::LeftButton);
    // The levels stay those of Az123; only GlitchLines tells of L7. Cycle() cannot set that, so
    // number and clock are stepped by hand here.
    ShownCycle glitch = Standing(Az123);
    glitch.GlitchLines = 1u << 7;
    glitch.Cycle = ++number;
    now += 270ms;
    check.Add(glitch);
    QTest::mouseClick(panel.stopButton(), Qt::LeftButton);
    Cycle(Az123);
    std::vector<CycleEntry> cycles;
    for (std::size_t i = 0; i < check.Record().Size(); ++i) {
        cycles.push_back(check.Record().Shown(i));
    }
    const std::string log = CycleLogOf(cycles, LogHeader{});
    // Takes the text after the last comma of each data row, skipping the # lines and the column
    // titles. A row without a mark gives an empty string.
    const auto marks = [&log] {
        std::vector<std::string> m;
        for (std::size_t end = log.find('\n'), start = 0; end != std::string::npos;
             start = end + 1, end = log.find('\n', start)) {
            const std::string row = log.substr(start, end - start);
            if (!row.empty() && row[0] != '#' && row.rfind("seconds", 0) != 0) {
                m.push_back(row.substr(row.rfind(',') + 1));
            }
        }
        return m;
    }();
    // Start and Stop are marked on the first cycle added after the click, and marks on the same
    // cycle are joined by a space.
    EXPECT_EQ(marks, (std::vector<std::string>{"", "wiggle-start glitch:L7", "wiggle-stop"}));
}

} // namespace
