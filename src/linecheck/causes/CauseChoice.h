#pragma once

#include "CauseSearch.h"
#include "FaultStretches.h"
#include "Hypotheses.h"
#include "LineRules.h"
#include "SelectLineCheck.h"
#include "SettingCheck.h"
#include "TornWordWatch.h"
#include "Trajectory.h"

#include <array>
#include <optional>
#include <vector>

// What a rough axis is put down to.
struct Resolution {
    enum class Kind {
        Smooth,
        TooFast,
        Routing, // a broken select line misroutes a group of the axis
        Latch,   // the multiplexer's latch does not hold: its words read torn
        WrongCode,
        Setting,
        Found,
        Ambiguous,
        Unexplained
    };
    Kind kind = Kind::Smooth;
    std::vector<Hypothesis> causes; // Found: the causes named; Ambiguous: the candidates
    // Found: per cause, the stretches over which a pair held (empty for a freed line, and for
    // a single cause read whole).
    std::vector<FaultStretches> stretches;
    // Found: per cause, for a freed line, the level it read where it read wrong.
    std::vector<bool> stuckActive;
    // Found: bad cycles the causes leave unexplained.
    int unexplained = 0;
    SettingMistake setting;  // Setting
    SelectLineFault routing; // Routing
    TornWords tears;         // Latch
    // Unexplained: every jump so far is a torn word, still too few to name the latch.
    bool fewTears = false;
    // Found, one cause read over stretches of the record: how often it switched on or off.
    int switches = 0;
};

// One axis's record as read: its counts and its lines' evidence; null for an axis that is not
// judged.
struct AxisReading {
    const TrajectoryCounts* path = nullptr;
    const LineRules* rules = nullptr;
    std::optional<SettingMistake> setting;  // a setting that explains the record
    std::optional<SelectLineFault> routing; // the multiplexer's signature, for both axes
    std::optional<TornWords> tears;         // torn words that explain every rough cycle
    const CauseSearch* search = nullptr;    // the causes named on the axis so far
};

// Puts each rough axis down to its causes where the re-readings allow it. A broken select line
// that misroutes a group of the axis comes first, as it makes up the axis's words. Next a latch
// that does not hold, when torn words explain every rough cycle of the axis: named once either
// axis has TellingTears of them, and until then no other cause is named for them. Then the code,
// then a setting that explains the record: no line is blamed for what a setting explains. A pair
// across the axes that makes both rough axes smooth is one cause for both and comes first;
// otherwise the cause under which the record runs most evenly, when it is the only one. A cause is
// named after a few rough cycles, or after one when it is a line that never changed while its
// neighbour did. Once causes are named on an axis (CauseSearch), they are its causes, with the
// jumps they leave unexplained; a record with no jump that runs back within its blocks is put
// down to the pair whose exchange takes that back.
std::array<Resolution, 2> ChooseCauses(const HypothesisTests& tests,
                                       const std::array<AxisReading, 2>& axes);
