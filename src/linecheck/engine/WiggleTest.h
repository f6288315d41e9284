#pragma once

#include "CycleValues.h"
#include "EncoderWiring.h"
#include "MonotonicClock.h"
#include "WiggleFindings.h"

#include <array>
#include <chrono>
#include <cstdint>

// The wiggle test: while the axes stand, the technician moves the cables and connectors, and
// every change of a line counts as an event: a level that differs from the cycle before, or a
// glitch the port poll saw within the group's window after the lines had settled.
//
// An axis that turns would make events of its own, so the test watches each axis's lowest
// lines: two steps of them the same way within a few cycles are a count, and the test pauses
// until the axis has stood still again for StandingAfter. One line's change is never taken for
// motion, whichever line it is: a flickering L14 is what the test looks for. The step that
// began a turn was counted before the turn could be told; it is taken back.
//
// A plain class on its caller's thread (the UI thread in the program); the clock stamps the
// events and the time running, so tests run it in virtual time.
class WiggleTest {
public:
    // The lowest lines of an axis whose count tells motion.
    static constexpr int MotionLines = 3;
    // Two steps the same way at most this many cycles apart are a count.
    static constexpr int StepCycles = 10;
    // A turning axis stands again when its lowest lines kept still this long.
    static constexpr std::chrono::seconds StandingAfter{2};

    explicit WiggleTest(MonotonicClock clock = RealMonotonicClock);

    // Start clears the counts of a run before; Stop keeps them for reading.
    void Start();
    void Stop();
    bool Active() const { return state_ != WiggleState::Off; }

    // Takes one shown cycle; returns the lines that had an event in it (bit i: line i).
    std::uint32_t Take(const ShownCycle& cycle);

    int Events() const { return events_; }
    WiggleFindings Findings() const;

private:
    struct AxisMotion {
        int low = 0;
        int stepSign = 0; // of the last step of the lowest lines (0: none to compare with)
        std::uint64_t stepCycle = 0;
        std::uint32_t stepEvents = 0; // the events counted at that step, taken back on a turn
        std::array<std::chrono::steady_clock::time_point, EncoderLineCount> stepLast{};
        std::chrono::steady_clock::time_point lastLowChange{};
        bool moving = false;
    };
    struct LineEvents {
        int events = 0;
        std::chrono::steady_clock::time_point last{};
    };

    void Count(std::uint32_t events, std::chrono::steady_clock::time_point now);
    void TakeBack(AxisMotion& m);
    bool Judge(bool elevation, const ShownCycle& cycle, std::chrono::steady_clock::time_point now);

    MonotonicClock clock_;
    WiggleState state_ = WiggleState::Off;
    bool started_ = false;
    std::chrono::steady_clock::time_point start_{}, stop_{};
    bool levelsKnown_ = false;
    std::uint32_t levels_ = 0;     // active lines in the cycle before
    std::uint32_t seenActive_ = 0; // lines seen active while the axes stood
    std::uint64_t cycles_ = 0;
    std::array<AxisMotion, 2> motion_{};
    std::array<LineEvents, EncoderLineCount> lines_{};
    std::array<bool, GroupCount> wholeGroup_{};
    int events_ = 0;
};

// The lines active in a cycle, bit i for line i in the indicators' order.
std::uint32_t ActiveLinesOf(const CycleValues& cycle);
// The lines of one group, or of one status pin across the groups, or of one axis.
std::uint32_t GroupLines(int group);
std::uint32_t PinLines(int pin);
std::uint32_t AxisLines(bool elevation);
