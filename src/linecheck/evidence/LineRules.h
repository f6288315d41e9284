#pragma once

#include "CodeTable.h"
#include "FaultStretches.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

// What the cycles so far say about one line, measured against the lines above and below it.
//
// A passage is the motion going right through an arc of the lines above (entering from one
// neighbouring arc, leaving into the other) inside which the line itself changes an odd number
// of times, so its level differs at the arc's two ends. A healthy line then changes between the
// cycle before the arc and the cycle after it. It can be sampled without a change only when the
// motion skips a whole stretch of one level in one cycle; with at least two cycles inside the
// arc that needs a motion that runs unevenly (a step one cycle, a standstill or a bigger step
// the next). When the reading over the passage runs even, a missing change is put down to the
// sampling, never to the line.
struct LineEvidence {
    bool active = false; // level in the last cycle (active: electrically low)
    int activeCycles = 0;
    int changes = 0;
    int rawPassages = 0; // passages of any length
    int judged = 0;      // passages with at least two cycles inside the arc
    int seen = 0;        // judged passages over which the line changed
    int aliased = 0;     // judged, no change, and the reading ran even
    int missed = 0;      // judged, no change, and the reading did not run even
    int missedSinceChange = 0;
    int neighbourChanges = 0; // changes of the line below (line 0: above) since this one changed
    int belowChanges = 0;     // cycles in which some line below changed, since this one changed
    int aboveChanges = 0;     // cycles in which some line above changed, since this one changed
    int longestStill = 0;     // the most neighbourChanges ever reached
    int floatingWindows = 0;  // cycles ending ten in which it changed 3+ times, nothing above did
    // Since the last such window: its changes and the cycles. A line that changed in step with
    // the motion through a stretch of it has stopped floating (or the encoder moved on from
    // the edge it rested on).
    int changesSinceFloating = 0;
    int cyclesSinceFloating = 0;
    // Cycles in which the motion went over both edges of a stretch of the line between two
    // cycles: the line had no chance to show the stretch. The same over steps that were
    // jumps, which only a turn steadily faster than the jump threshold makes motion.
    int skipped = 0;
    int skippedInJumps = 0;
    // When it last changed (none: not since the first cycle), and the stretches over which it
    // was stuck: each from its last change before (none: it never changed) until the change
    // that ended it. The missed passages inside stretches that ended belong to them.
    std::optional<std::chrono::steady_clock::time_point> lastChange;
    FaultStretches stuck;
    bool stuckActive = false; // its level over the last of them
    int missedWhileStuck = 0;

    static constexpr int CalmChanges = 2;
    static constexpr int CalmCycles = 10;
    bool Floating() const {
        return floatingWindows > 0 &&
               (changesSinceFloating < CalmChanges || cyclesSinceFloating < CalmCycles);
    }

    // Stuck: it kept its level through two passages since it last changed, while the line below
    // changed four times. The lowest line changes about once a cycle when the motion is quick,
    // so it is measured against the line above, which changes half as often. When the line below
    // never changed either (stuck too), the lines below it tell instead: over one passage they
    // change at least twice as often as the line below would; for the lowest lines, with nothing
    // below that moves, the lines above, which the passages go through.
    static constexpr int StuckPassages = 2;
    static constexpr int StuckNeighbourChanges = 4;
    static constexpr int StuckLowestNeighbourChanges = 2;
    static constexpr int StuckBelowChanges = 8;
    bool Stuck(int bit) const {
        const int neighbourNeeded = bit > 0 ? StuckNeighbourChanges : StuckLowestNeighbourChanges;
        const bool neighbourStuckToo =
            neighbourChanges == 0 && ((bit > 1 && belowChanges >= StuckBelowChanges) ||
                                      aboveChanges >= StuckNeighbourChanges);
        return missedSinceChange >= StuckPassages &&
               (neighbourChanges >= neighbourNeeded || neighbourStuckToo);
    }

    // The missed passages that no stretch of it being stuck takes in.
    int MissedOutsideStuck() const {
        return missed - missedWhileStuck - (stuck.Holds() ? missedSinceChange : 0);
    }
    // Misses changes: at least three judged passages without a change, and at least one in five,
    // besides those of the stretches it was stuck.
    static constexpr int IrregularMisses = 3;
    static constexpr int IrregularShare = 5;
    bool Irregular() const {
        const int m = MissedOutsideStuck();
        return m >= IrregularMisses && m * IrregularShare >= judged;
    }
};

// The evidence for every line of one axis, fed one axis word per cycle, in order.
class LineRules {
public:
    static constexpr int FloatingWindow = 10; // cycles
    static constexpr int FloatingChanges = 3;
    // A passage is judged when the motion spent this many cycles inside the arc: with fewer, a
    // steady motion can step over the line's whole stretch.
    static constexpr int JudgedCyclesInside = 2;
    // Steps over a passage that differ by at most this much run even: a steady turn at any speed.
    static constexpr int EvenStepSpread = 1;
    // "Cannot tell yet: turn slower" waits for this many cycles since the check started (about
    // 5 s): in the first cycles a line the motion stepped over may simply not have come round
    // yet, and at the speeds the check judges a healthy line has changed by then.
    static constexpr int SpeedAdviceCycles = 20;

    // A step of more than 1/jumpDivisor of a turn between two cycles is a jump, not motion.
    LineRules(const CodeTable& table, int jumpDivisor);

    // The next cycle's word, and when it came.
    void Feed(std::uint16_t word, std::chrono::steady_clock::time_point time = {});
    // Cycles are missing before the next one: it is not compared with the one before (no step,
    // no passage, no floating window across the gap), but a line whose level differs across the
    // gap did change.
    void Gap();

    const LineEvidence& Line(int bit) const { return lines_[static_cast<std::size_t>(bit)]; }
    int Cycles() const { return cycles_; }
    int Lines() const { return static_cast<int>(lines_.size()); }
    // Bits that changed at least once.
    std::uint16_t ChangedMask() const { return changedMask_; }

private:
    struct PassageTrack {
        int arc = -1;
        int previousArc = -1; // arc the motion came from, when it came from a neighbour
        int run = 0;          // cycles inside `arc`
        bool changed = false; // the line changed since the cycle before the arc
        bool up = false, down = false;
        std::int32_t smallestStep = 0, largestStep = 0; // magnitudes
        void StartWindow(std::int32_t step, bool lineChanged);
        void AddStep(std::int32_t step, bool lineChanged);
        bool Even() const;
    };

    void TrackPassage(int bit, std::uint16_t word, std::int32_t step, bool lineChanged);
    std::uint16_t SkippedBits(std::int32_t from, std::int32_t step) const;
    void CountFloating();

    const CodeTable& table_;
    int divisor_;
    std::vector<LineEvidence> lines_;
    std::vector<PassageTrack> tracks_;
    std::array<std::uint16_t, FloatingWindow> recent_{};
    int cycles_ = 0;
    int sinceGap_ = 0; // cycles since the first or the last gap
    std::uint16_t lastWord_ = 0;
    std::int32_t lastPosition_ = 0;
    bool lastInRange_ = false;
    std::uint16_t changedMask_ = 0;
};
