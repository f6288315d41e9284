#pragma once

#include "CodeTable.h"
#include "EncoderLines.h"
#include "FaultStretches.h"
#include "Hypotheses.h"
#include "SelectLineCheck.h"
#include "SettingCheck.h"

#include <array>
#include <chrono>
#include <optional>
#include <vector>

// What the line check has found, as plain values: no words. LineCheckWording turns them into
// the sentences and cell texts people read.

enum class LineVerdict {
    Fine,            // changed, and nothing against it
    Unused,          // above every position of the turn
    NotYetExercised, // never changed, and the motion never crossed one of its edges
    CannotTell,      // never changed, but the motion was too fast (or a neighbour too quiet)
    AboveFaulty,     // its evidence rests on a line above that is faulty
    StuckActive,
    StuckInactive,
    Floating, // floating, or the encoder resting on one of its edges
    Erratic,  // the positions jump unless it is ignored, and it does change
    Swapped,
    Irregular,         // it misses changes it should make
    Suspect,           // one of several lines that would each explain the jumps
    HeldBack,          // the axis looks like the other code
    HeldBackBySetting, // a setting of the axis explains its record
    NotRouted,         // its group is misrouted by a broken select line
    NotJudged,         // the axis has no code ticked
    Repaired,          // it had the fault `earlier` over its stretches, and behaves since
    Intermittent,      // it had the fault `earlier` over several stretches: it comes and goes
};

// Whether a verdict names a fault of the line.
bool IsFault(LineVerdict v);

struct LineFinding {
    EncoderLine line;
    bool known = false;  // at least one cycle since reset
    bool active = false; // level in the last cycle
    int changes = 0;     // since reset
    std::optional<double> secondsSinceChange;
    LineVerdict verdict = LineVerdict::NotYetExercised;
    // Swapped: the line it is swapped with (on the other axis when acrossAxes). AboveFaulty: the
    // faulty line above it.
    int other = -1;
    bool acrossAxes = false;
    // NotYetExercised: the nearest position at which it changes (0: at the wrap), when the
    // check knows one.
    std::optional<int> edge;
    // When its fault held, where the check can tell: since a cycle after the check started, until
    // it was repaired, or over several stretches. Empty: all along.
    FaultStretches stretches;
    // Repaired, Intermittent: the fault it had over its stretches (StuckActive, Swapped, ...).
    LineVerdict earlier = LineVerdict::Fine;
    bool operator==(const LineFinding&) const = default;
};

// One thing wrong with an axis, with the lines, setting and counts that show it.
struct AxisSymptom {
    enum class Kind {
        WrongCode,     // the record runs smooth in the other code
        Stuck,         // line `bit` kept its level (`active`)
        Erratic,       // line `bit`: the positions run smooth only with it ignored
        Swap,          // lines `bit` and `other` of this axis exchanged
        CrossSwap,     // azimuth line `bit` and elevation line `other` exchanged
        Suspects,      // each of `causes` would explain the jumps
        MissesChanges, // line `bit` kept its level through `missed` of `judged` stretches
        Floating,      // line `bit` went to and fro while no line above it changed
        Unexplained,   // `jumps` jumps (and invalid digits) no cause explains; `afterCauses`:
                       // besides those the causes named on the axis explain
        UnusedActive,  // the unused `lines` were active
        OutOfRange,    // positions `lowest`..`highest` beyond 0..pulses-1
        Setting,       // `setting` explains the record
        SelectLine,    // `routing`: a broken select line of the multiplexer
        TornWords,     // the multiplexer's latch does not hold: `torn` cycles read torn, and the
                       // `jumps` into and out of them explained by it
    };
    Kind kind = Kind::Unexplained;
    bool elevation = false;
    int bit = -1, other = -1;
    bool active = false;                   // Stuck
    int changes = 0, neighbourChanges = 0; // Stuck: its own and its neighbour's since
    int belowChanges = 0;                  // Stuck: cycles some line below it changed in since
    int missed = 0, judged = 0;            // MissesChanges
    int jumps = 0;                         // Unexplained, TornWords
    int torn = 0;                          // TornWords
    bool invalidDigits = false;            // Unexplained: some cycles had invalid BCD digits
    bool fewCycles = false;                // Unexplained: too few rough cycles to tell
    bool afterCauses = false;              // Unexplained: left by the causes named
    // Stuck, Erratic, Swap, CrossSwap: when the fault held, where the check can tell (see
    // LineFinding::stretches).
    FaultStretches stretches;
    AxisCode code = AxisCode::None;       // WrongCode: the code ticked
    std::vector<Hypothesis> causes;       // Suspects
    std::vector<int> lines;               // UnusedActive
    int pulses = 0;                       // OutOfRange
    std::int32_t lowest = 0, highest = 0; // OutOfRange
    SettingMistake setting;               // Setting
    SelectLineFault routing;              // SelectLine
    bool operator==(const AxisSymptom&) const = default;

    static AxisSymptom Of(Kind kind, bool elevation, int bit = -1, int other = -1);
    // Whether the fault is one of the rig as it is now: it holds, or it comes and goes. A fault
    // repaired is told as such, but no longer a fault.
    bool Now() const { return stretches.Empty() || stretches.Holds() || stretches.Intermittent(); }
};

struct AxisFindings {
    bool elevation = false;
    bool waiting = true; // no cycle taken since reset
    AxisCode code = AxisCode::None;
    bool positionsSeen = false;
    std::int32_t lowest = 0, highest = 0; // positions seen since reset or the last setting change
    int cycles = 0;                       // since reset
    int jumps = 0;
    int invalidDigits = 0;
    // Every jump is the next step of a steady turn faster than 1/jumpDivisor of a turn.
    bool tooFast = false;
    int jumpDivisor = 0;
    std::vector<AxisSymptom> symptoms; // in the order they are told
    std::vector<int> notExercised;     // lines whose edges the motion has not crossed yet
    std::vector<int> cannotTell;       // lines too quick for the motion to judge

    bool Fault() const {
        for (const AxisSymptom& s : symptoms) {
            if (s.Now()) {
                return true;
            }
        }
        return false;
    }
    bool operator==(const AxisFindings&) const = default;
};

struct LineCheckFindings {
    int cycles = 0;
    bool anyActive = false; // some line was active in some cycle since reset
    // When the last cycle taken came: the times of the stretches are told against it.
    std::chrono::steady_clock::time_point lastCycleTime;
    std::array<LineFinding, EncoderLineCount> lines;
    std::array<AxisFindings, 2> axes;
    bool operator==(const LineCheckFindings&) const = default;
};
