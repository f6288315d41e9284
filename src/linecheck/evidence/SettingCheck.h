#pragma once

#include "CodeTable.h"
#include "Trajectory.h"

#include <cstdint>
#include <optional>

// A setting of the main window that explains a rough record: pulses beyond what the lines can
// count, or a turn that wraps at another length or from another position than the pulses and
// the excess say.
struct SettingMistake {
    enum class Kind {
        PulsesBeyondLines, // `pulses` more than the lines count: `capacity`
        TurnLength,        // the encoder turns over at `turn` steps, not at `pulses`
        Excess,            // it puts out the codes of `excess`.., over `turn` steps
    };
    Kind kind = Kind::TurnLength;
    int pulses = 0;
    int capacity = 0; // the positions the axis's lines can count in its code
    int turn = 0;
    int excess = 0;
    // TurnLength told by crossings of a sweep through the wrap and back: a single stuck line
    // can fold a sweep into the same record, so it yields to a stuck line that explains it.
    bool fromSweep = false;
    bool operator==(const SettingMistake&) const = default;
};

// What the lines of an axis can count in a code: 2^lines in Gray, 8000 (azimuth) and 400
// (elevation) in BCD.
int CapacityOf(bool elevation, const AxisSetup& setup);

// Watches where an axis's reading turns over, one cycle at a time. A turnover is a cycle whose
// position changes by more than half a turn as read (or jumps by more than a quarter), against
// a motion that kept one direction since the turnover before: the encoder went from its last
// step to its first. Its length follows from the change and the motion's step before it; the
// positions seen give it exactly once both ends have been read, and it counts once the motion
// goes on the same way after it. A line stuck in a Gray code folds the motion back before or
// after it jumps, so its jumps are no turnovers.
//
// An axis that sweeps through its wrap and back crosses it both ways. Each jump is then a
// crossing: it goes on the way the motion went, from near the highest position seen to near 0
// or back, and taken round a turn of the highest position seen plus one it is a motion step.
// The turn is that length when every jump is such a crossing, both ways were crossed, and one
// crossing read the last position and 0 one after the other while the motion went one step a
// cycle, so that no position at the end of the turn can have been stepped over.
class TurnOverWatch {
public:
    TurnOverWatch(const CodeTable& table, int jumpDivisor) : table_(table), divisor_(jumpDivisor) {}

    // Called with every cycle's reading, after the trajectory took it.
    void Feed(const DecodedWord& d);
    // Cycles are missing before the next one: nothing is measured across the gap, and a
    // turnover or crossing waiting for the motion after it is dropped.
    void Gap() { afterGap_ = true; }

    // The mistake the record shows, if any; `path` is the same reading's counts.
    std::optional<SettingMistake> Mistake(const TrajectoryCounts& path) const;

private:
    const CodeTable& table_;
    int divisor_;
    int cycles_ = 0;
    bool afterGap_ = false;
    std::int32_t last_ = 0;
    std::int32_t lastMotion_ = 0; // the last step that was no jump and no turnover
    bool reversed_ = false;       // the motion changed direction since the last turnover
    int turnovers_ = 0;
    int jumpsElsewhere_ = 0;                  // jumps that are no consistent turnover
    std::int32_t shortest_ = 0, longest_ = 0; // turn lengths the turnovers give

    // A turnover and a crossing count once the motion after them goes on the same way.
    std::optional<std::int32_t> pendingTurn_;
    void CountTurnover(std::int32_t turn);

    struct Crossing {
        int way = 0; // 1: upwards through the wrap
        std::int32_t upper = 0, lower = 0;
        bool endToEnd = false; // read 0 and the upper end one after the other, stepping one
    };
    std::optional<Crossing> pendingCrossing_;
    void NoteCrossing(std::int32_t from, std::int32_t to);
    void CountCrossing(const Crossing& c);
    std::optional<SettingMistake> FromCrossings(const TrajectoryCounts& path) const;
    int direction_ = 0; // of the last motion step, or of the last crossing
    bool crossedUp_ = false, crossedDown_ = false;
    bool notCrossing_ = false;   // a jump that is no crossing, or goes against the motion
    std::int32_t widest_ = 0;    // the largest of lower end - upper end over the crossings
    std::int32_t exactTop_ = -1; // the upper end of a crossing read from end to end
};
