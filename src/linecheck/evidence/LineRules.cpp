#include "LineRules.h"

#include <algorithm>
#include <cstdlib>

LineRules::LineRules(const CodeTable& table, int jumpDivisor)
    : table_(table), divisor_(jumpDivisor), lines_(static_cast<std::size_t>(table.Lines())),
      tracks_(static_cast<std::size_t>(table.Lines())) {}

void LineRules::PassageTrack::StartWindow(std::int32_t step, bool lineChanged) {
    changed = lineChanged;
    up = step > 0;
    down = step < 0;
    smallestStep = largestStep = std::abs(step);
}

void LineRules::PassageTrack::AddStep(std::int32_t step, bool lineChanged) {
    changed = changed || lineChanged;
    up = up || step > 0;
    down = down || step < 0;
    smallestStep = std::min(smallestStep, std::abs(step));
    largestStep = std::max(largestStep, std::abs(step));
}

// A motion that keeps its direction and whose steps differ by at most one: how a steady turn
// at any speed reads, cycle by cycle.
bool LineRules::PassageTrack::Even() const {
    return !(up && down) && largestStep - smallestStep <= EvenStepSpread;
}

void LineRules::Gap() {
    sinceGap_ = 0;
}

void LineRules::Feed(std::uint16_t word, std::chrono::steady_clock::time_point time) {
    const DecodedWord d = table_.Decode(word);
    // The first cycle after a gap starts the steps afresh; only the levels compare across it.
    const bool first = sinceGap_ == 0;
    const std::uint16_t changedBits =
        cycles_ == 0 ? 0 : static_cast<std::uint16_t>(word ^ lastWord_);
    const std::int32_t step = first ? 0 : table_.ShortWay(lastPosition_, d.position);
    changedMask_ = static_cast<std::uint16_t>(changedMask_ | changedBits);
    const bool inTurn = !first && d.inRange && lastInRange_;
    const bool jump = table_.IsJump(step, divisor_);
    const std::uint16_t skippedBits = inTurn ? SkippedBits(lastPosition_, step) : 0;

    const int n = table_.Lines();
    for (int bit = 0; bit < n; ++bit) {
        LineEvidence& e = lines_[static_cast<std::size_t>(bit)];
        const bool lineChanged = (changedBits >> bit) & 1u;
        e.active = (word >> bit) & 1u;
        e.activeCycles += e.active ? 1 : 0;
        (jump ? e.skippedInJumps : e.skipped) += (skippedBits >> bit) & 1u;
        ++e.cyclesSinceFloating;
        e.changesSinceFloating += lineChanged ? 1 : 0;
        const int neighbour = bit > 0 ? bit - 1 : bit + 1;
        if (lineChanged) {
            if (e.stuck.Holds()) {
                e.stuck.End(time);
                e.missedWhileStuck += e.missedSinceChange;
            }
            ++e.changes;
            e.missedSinceChange = 0;
            e.neighbourChanges = 0;
            e.belowChanges = 0;
            e.aboveChanges = 0;
            e.lastChange = time;
        } else {
            if (neighbour < n && ((changedBits >> neighbour) & 1u)) {
                ++e.neighbourChanges;
                e.longestStill = std::max(e.longestStill, e.neighbourChanges);
            }
            if ((changedBits & ((1u << bit) - 1u)) != 0) {
                ++e.belowChanges;
            }
            if ((changedBits >> (bit + 1)) != 0) {
                ++e.aboveChanges;
            }
        }
        if (first) {
            tracks_[static_cast<std::size_t>(bit)] = PassageTrack{};
            tracks_[static_cast<std::size_t>(bit)].arc = table_.ArcOf(bit, word);
            tracks_[static_cast<std::size_t>(bit)].run = 1;
        } else {
            TrackPassage(bit, word, step, lineChanged);
        }
        if (!e.stuck.Holds() && e.Stuck(bit)) {
            e.stuck.Begin(e.lastChange);
            e.stuckActive = e.active;
        }
    }
    recent_[static_cast<std::size_t>(cycles_ % FloatingWindow)] = word;
    ++cycles_;
    ++sinceGap_;
    lastWord_ = word;
    lastPosition_ = d.position;
    lastInRange_ = d.inRange;
    CountFloating();
}

void LineRules::TrackPassage(int bit, std::uint16_t word, std::int32_t step, bool lineChanged) {
    const LineArcs& arcs = table_.Arcs(bit);
    PassageTrack& t = tracks_[static_cast<std::size_t>(bit)];
    LineEvidence& e = lines_[static_cast<std::size_t>(bit)];
    if (!arcs.Passable()) {
        return;
    }
    const int arc = table_.ArcOf(bit, word);
    if (arc < 0 || t.arc < 0) {
        // Outside the words of a healthy turn: where the motion came from is unknown.
        t = PassageTrack{};
        t.arc = arc;
        t.run = arc < 0 ? 0 : 1;
        t.StartWindow(step, lineChanged);
        return;
    }
    if (arc == t.arc) {
        ++t.run;
        t.AddStep(step, lineChanged);
        return;
    }
    t.AddStep(step, lineChanged);
    const int count = static_cast<int>(arcs.arcs.size());
    const int below = (t.arc + count - 1) % count;
    const int above = (t.arc + 1) % count;
    const bool through = t.previousArc >= 0 && t.previousArc != arc &&
                         (t.previousArc == below || t.previousArc == above) &&
                         (arc == below || arc == above);
    if (through && arcs.arcs[static_cast<std::size_t>(t.arc)].changesInside % 2 == 1) {
        ++e.rawPassages;
        if (t.run >= JudgedCyclesInside) {
            ++e.judged;
            if (t.changed) {
                ++e.seen;
            } else if (t.Even()) {
                ++e.aliased;
            } else {
                ++e.missed;
                ++e.missedSinceChange;
            }
        }
    }
    const bool fromNeighbour = arc == below || arc == above;
    t.previousArc = fromNeighbour ? t.arc : -1;
    t.arc = arc;
    t.run = 1;
    t.StartWindow(step, lineChanged);
}

// The lines that change at least twice over the positions one step of the motion went past:
// a whole stretch of their level lay between two cycles. Walks the step's positions (at most
// half a turn: steps are taken the short way round).
std::uint16_t LineRules::SkippedBits(std::int32_t from, std::int32_t step) const {
    std::uint16_t once = 0, twice = 0;
    const int direction = step > 0 ? 1 : -1;
    for (std::int32_t i = 0; i != step; i += direction) {
        const std::int32_t p = from + i;
        const auto x = static_cast<std::uint16_t>(table_.WordAt(p) ^ table_.WordAt(p + direction));
        twice = static_cast<std::uint16_t>(twice | (once & x));
        once = static_cast<std::uint16_t>(once | x);
    }
    return twice;
}

// A level that goes to and fro while nothing above it moves: the line floats, or the encoder
// stands on the edge between two steps. A sweep turning round crosses an edge once each way,
// so it gives at most two changes.
void LineRules::CountFloating() {
    if (sinceGap_ < FloatingWindow) {
        return;
    }
    std::array<std::uint16_t, FloatingWindow - 1> transitions{};
    for (int i = 1; i < FloatingWindow; ++i) {
        const auto a = recent_[static_cast<std::size_t>((cycles_ - i) % FloatingWindow)];
        const auto b = recent_[static_cast<std::size_t>((cycles_ - i - 1) % FloatingWindow)];
        transitions[static_cast<std::size_t>(i - 1)] = static_cast<std::uint16_t>(a ^ b);
    }
    std::uint16_t any = 0;
    for (const auto t : transitions) {
        any = static_cast<std::uint16_t>(any | t);
    }
    for (int bit = 0; bit < table_.Lines(); ++bit) {
        if (((any >> bit) & 1u) == 0 || (any >> (bit + 1)) != 0) {
            continue;
        }
        int changes = 0;
        for (const auto t : transitions) {
            changes += (t >> bit) & 1u;
        }
        if (changes >= FloatingChanges) {
            LineEvidence& e = lines_[static_cast<std::size_t>(bit)];
            ++e.floatingWindows;
            e.changesSinceFloating = 0;
            e.cyclesSinceFloating = 0;
        }
    }
}
