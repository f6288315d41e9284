// An opened log's trace, drawn from its bounded overview: a log broken into more stretches than
// the chart takes as lines shows the rest as dots, and still joins nothing across a gap.

#include "LogTrace.h"

#include "RecordedCycles.h"

#include <QLineSeries>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(LogTrace, StretchesBeyondItsLinesAreDotsNeverJoinedAcrossAGap) {
    // 300 stretches of two cycles each, a gap before every other cycle.
    std::array<TraceOverview, 2> trace{TraceOverview(false, 32), TraceOverview(true, 32)};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 600; ++i) {
        const ShownCycle cycle = recorded::Cycle(static_cast<std::uint64_t>(i + 1), start);
        for (TraceOverview& t : trace) {
            t.Add(cycle, i * 0.27, i > 0 && i % 2 == 0);
        }
    }
    LogTrace view;
    view.Show(trace);
    for (const bool elevation : {false, true}) {
        const std::vector<const QLineSeries*> lines = view.StretchLines(elevation);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(LogTrace::MaximumStretchLines));
        for (const QLineSeries* line : lines) {
            ASSERT_EQ(line->count(), 2);
            // Both points of one stretch: the cycles 2k and 2k+1.
            const int first = static_cast<int>(std::lround(line->at(0).x() / 0.27));
            EXPECT_EQ(first % 2, 0) << "a line from cycle " << first;
            EXPECT_NEAR(line->at(1).x() - line->at(0).x(), 0.27, 1e-9);
        }
        EXPECT_EQ(view.Dots(elevation), 600 - 2 * LogTrace::MaximumStretchLines);
    }

    // Another log shown after it takes the place of all of it.
    std::array<TraceOverview, 2> whole{TraceOverview(false, 32), TraceOverview(true, 32)};
    for (int i = 0; i < 10; ++i) {
        for (TraceOverview& t : whole) {
            t.Add(recorded::Cycle(static_cast<std::uint64_t>(i + 1), start), i * 0.27, false);
        }
    }
    view.Show(whole);
    ASSERT_EQ(view.StretchLines(false).size(), 1u);
    EXPECT_EQ(view.StretchLines(false)[0]->count(), 10);
    EXPECT_EQ(view.Dots(false), 0);
    EXPECT_FALSE(view.FirstJump());
    EXPECT_FALSE(view.firstJumpButton()->isEnabled());
}

} // namespace
