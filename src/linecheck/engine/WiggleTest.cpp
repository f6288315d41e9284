/*
 * Counts the changes of encoder lines while the axes stand and sorts the lines concerned into
 * suspects. Each cycle goes through Take, which compares it with the levels of the cycle before
 * and asks Judge about each axis; events reach Count only when neither axis is moving. Because a
 * turn shows itself only at its second step, Take saves what the first one counted and TakeBack
 * undoes it. Findings reads the tallies and changes nothing. Cycles count only between Start and
 * Stop.
 */
#include "WiggleTest.h"

#include "EncoderLines.h"

#include <bit>

namespace {

constexpr std::uint32_t Bit(int line) {
    return std::uint32_t{1} << line;
}

// The axis's lowest lines as a count of 2^MotionLines: Gray decoded, or as they are in BCD (the
// units digit's lowest lines count in binary).
int LowCount(std::uint16_t word, bool bcd) {
    const int mask = (1 << WiggleTest::MotionLines) - 1;
    int value = word & mask;
    if (!bcd) {
        // Each bit becomes the XOR of itself and the bits above it: Gray 110 turns to 101 with the
        // first shift and to 100 with the second, which is 4.
        for (int shift = value >> 1; shift != 0; shift >>= 1) {
            value ^= shift;
        }
    }
    return value;
}

// A step of the count, the short way round: +1..+3 up, -1..-3 down, 0 for half the count (no
// way can be told).
int StepSign(int from, int to) {
    const int size = 1 << WiggleTest::MotionLines;
    // The remainder of a negative difference is negative in C++, hence the second one. From 7 to 0
    // is -7, which becomes 1: a step up. From 0 to 7 stays 7, more than half of 8: a step down.
    const int up = ((to - from) % size + size) % size;
    if (up == 0 || up * 2 == size) {
        return 0;
    }
    return up * 2 < size ? 1 : -1;
}

int LowCountOf(const ShownCycle& cycle, bool elevation) {
    const auto word = static_cast<std::uint16_t>(
        elevation ? cycle.Groups.ElLB() + cycle.Groups.ElHB()
                  : cycle.Groups.AzLB() + cycle.Groups.AzMB() + cycle.Groups.AzHB());
    // BCD needs the Bin mode without the Gray mode; any other combination is read as Gray.
    const bool bcd = elevation ? cycle.Modes.ElBin && !cycle.Modes.ElGray
                               : cycle.Modes.AzBin && !cycle.Modes.AzGray;
    return LowCount(word, bcd);
}

} // namespace

std::uint32_t ActiveLinesOf(const CycleValues& cycle) {
    const auto az =
        static_cast<std::uint32_t>(cycle.Groups.AzLB() + cycle.Groups.AzMB() + cycle.Groups.AzHB());
    const auto el = static_cast<std::uint32_t>(cycle.Groups.ElLB() + cycle.Groups.ElHB());
    // Elevation lines follow the azimuth ones, and the masks keep bits beyond an axis's own lines
    // from landing on the other axis.
    return (az & AxisLines(false)) | ((el << AzimuthLineCount) & AxisLines(true));
}

std::uint32_t GroupLines(int group) {
    std::uint32_t lines = 0;
    for (int i = 0; i < EncoderLineCount; ++i) {
        if (WiredLines[static_cast<std::size_t>(i)].group == group) {
            lines |= Bit(i);
        }
    }
    return lines;
}

std::uint32_t PinLines(int pin) {
    std::uint32_t lines = 0;
    for (int i = 0; i < EncoderLineCount; ++i) {
        if (WiredLines[static_cast<std::size_t>(i)].pin == pin) {
            lines |= Bit(i);
        }
    }
    return lines;
}

std::uint32_t AxisLines(bool elevation) {
    // Bit(n) - 1 sets the n lowest bits: for n = 3, 8 - 1 is 111.
    const std::uint32_t az = Bit(AzimuthLineCount) - 1;
    return elevation ? (Bit(EncoderLineCount) - 1) & ~az : az;
}

WiggleTest::WiggleTest(MonotonicClock clock) : clock_(std::move(clock)) {}

void WiggleTest::Start() {
    // The assignment below resets every field, the clock included, so the clock is taken out first
    // and given to the fresh object. State and start time must be set after it.
    const MonotonicClock clock = std::move(clock_);
    *this = WiggleTest(clock);
    state_ = WiggleState::Running;
    started_ = true;
    start_ = clock_();
}

void WiggleTest::Stop() {
    // A second Stop must not move stop_, from which the frozen times are reckoned.
    if (state_ != WiggleState::Off) {
        state_ = WiggleState::Off;
        stop_ = clock_();
    }
}

std::uint32_t WiggleTest::Take(const ShownCycle& cycle) {
    if (state_ == WiggleState::Off) {
        return 0;
    }
    const auto now = clock_();
    ++cycles_;
    const std::uint32_t levels = ActiveLinesOf(cycle);
    // The first cycle has nothing to be compared with, so it only sets the levels and low counts
    // that later ones are measured against.
    if (!levelsKnown_) {
        levelsKnown_ = true;
        levels_ = levels;
        seenActive_ = levels;
        for (const bool elevation : {false, true}) {
            motion_[static_cast<std::size_t>(elevation)].low = LowCountOf(cycle, elevation);
        }
        return 0;
    }
    bool moving = false;
    for (const bool elevation : {false, true}) {
        // Judge stands before the || so that it runs for both axes. The other way round, a moving
        // azimuth would skip elevation and leave its low count out of date.
        moving = Judge(elevation, cycle, now) || moving;
    }
    const std::uint32_t changed = levels ^ levels_;
    // Kept up to date during a turn too, or the first cycle after it would count all the turn's
    // changes as events.
    levels_ = levels;
    if (moving) {
        state_ = WiggleState::Paused;
        return 0;
    }
    if (state_ == WiggleState::Paused) {
        // Where a turn left the lines is where they rest now.
        seenActive_ = levels;
    }
    state_ = WiggleState::Running;
    seenActive_ |= levels;
    // A line that both changed and glitched in one cycle is one event.
    const std::uint32_t events = (changed | cycle.GlitchLines) & (Bit(EncoderLineCount) - 1);
    for (const bool elevation : {false, true}) {
        AxisMotion& m = motion_[static_cast<std::size_t>(elevation)];
        // Must come before Count, which overwrites the times saved here. Only the stepping axis's
        // own lines are kept, so a turn of one axis does not take back events of the other. A step
        // of unknown direction cannot begin a turn and needs no copy.
        if (m.stepCycle == cycles_ && m.stepSign != 0) {
            m.stepEvents = events & AxisLines(elevation);
            for (int i = 0; i < EncoderLineCount; ++i) {
                m.stepLast[static_cast<std::size_t>(i)] = lines_[static_cast<std::size_t>(i)].last;
            }
        }
    }
    Count(events, now);
    for (int g = 0; g < GroupCount; ++g) {
        const std::uint32_t group = GroupLines(g);
        // The lines must all have an event in the same cycle; events spread over several cycles do
        // not add up to a whole group.
        if ((events & group) == group) {
            wholeGroup_[static_cast<std::size_t>(g)] = true;
        }
    }
    return events;
}

bool WiggleTest::Judge(bool elevation, const ShownCycle& cycle,
                       std::chrono::steady_clock::time_point now) {
    AxisMotion& m = motion_[static_cast<std::size_t>(elevation)];
    const int low = LowCountOf(cycle, elevation);
    if (low == m.low) {
        // Forgetting the direction as well means a turn needs two new steps before it is
        // recognised again.
        if (m.moving && now - m.lastLowChange >= StandingAfter) {
            m.moving = false;
            m.stepSign = 0;
        }
        return m.moving;
    }
    const int sign = StepSign(m.low, low);
    m.low = low;
    m.lastLowChange = now;
    // Steps up at cycles 5 and 12 are 7 apart and make a turn; at 5 and 16 they are 11 apart and
    // do not. Once moving, any change of the low count, in either direction, puts off the
    // standstill.
    if (!m.moving && sign != 0 && sign == m.stepSign && cycles_ - m.stepCycle <= StepCycles) {
        m.moving = true;
        TakeBack(m);
    }
    m.stepSign = sign;
    m.stepCycle = cycles_;
    // Take fills this in again if the step's events do get counted.
    m.stepEvents = 0;
    return m.moving;
}

void WiggleTest::Count(std::uint32_t events, std::chrono::steady_clock::time_point now) {
    for (int i = 0; i < EncoderLineCount; ++i) {
        if (events & Bit(i)) {
            LineEvents& line = lines_[static_cast<std::size_t>(i)];
            ++line.events;
            line.last = now;
            // The total counts lines, not cycles: three lines changing at once add 3.
            ++events_;
        }
    }
}

void WiggleTest::TakeBack(AxisMotion& m) {
    for (int i = 0; i < EncoderLineCount; ++i) {
        if (m.stepEvents & Bit(i)) {
            LineEvents& line = lines_[static_cast<std::size_t>(i)];
            --line.events;
            // Back to the time saved before the step was counted, so that the line's age does not
            // start from the turn.
            line.last = m.stepLast[static_cast<std::size_t>(i)];
            --events_;
        }
    }
    m.stepEvents = 0;
}

WiggleFindings WiggleTest::Findings() const {
    WiggleFindings f;
    f.state = state_;
    f.started = started_;
    const auto now = clock_();
    if (started_) {
        // After Stop the times are measured to stop_, so repeated reads give the same figures.
        f.elapsed = (state_ == WiggleState::Off ? stop_ : now) - start_;
    }
    for (const bool elevation : {false, true}) {
        f.moving[static_cast<std::size_t>(elevation)] =
            motion_[static_cast<std::size_t>(elevation)].moving;
    }
    f.events = events_;
    std::uint32_t withEvents = 0;
    for (int i = 0; i < EncoderLineCount; ++i) {
        const LineEvents& line = lines_[static_cast<std::size_t>(i)];
        if (line.events > 0) {
            f.lines.push_back(
                {i, line.events, (state_ == WiggleState::Off ? stop_ : now) - line.last});
            withEvents |= Bit(i);
        } else if (levelsKnown_ && !(seenActive_ & Bit(i))) {
            // No event, and not active in any standing cycle since the start or the last turn.
            f.restingInactive.push_back(i);
        }
    }
    const auto linesOf = [](std::uint32_t mask) {
        std::vector<int> lines;
        for (int i = 0; i < EncoderLineCount; ++i) {
            if (mask & Bit(i)) {
                lines.push_back(i);
            }
        }
        return lines;
    };
    // A whole group first, then lines sharing a pin, then what is left line by line: the wire
    // that the most events have in common is the likelier break.
    for (int g = 0; g < GroupCount; ++g) {
        if (wholeGroup_[static_cast<std::size_t>(g)]) {
            f.suspects.push_back({WigglePattern::WholeGroup, g, 0, linesOf(GroupLines(g))});
            // Lines already explained are removed, so none shows up again under a pin or by
            // itself.
            withEvents &= ~GroupLines(g);
        }
    }
    for (const int pin : PinOrder) {
        const std::uint32_t onPin = withEvents & PinLines(pin);
        // One line alone on a pin says nothing about the pin and is left for the last loop.
        if (std::popcount(onPin) >= 2) {
            f.suspects.push_back({WigglePattern::OnePin, -1, pin, linesOf(onPin)});
            withEvents &= ~onPin;
        }
    }
    for (const int line : linesOf(withEvents)) {
        f.suspects.push_back({WigglePattern::OneLine, -1, 0, {line}});
    }
    return f;
}
