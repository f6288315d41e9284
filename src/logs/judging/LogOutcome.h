#pragma once

#include "LogJudgement.h"

#include <vector>

// What a judged log comes to, as the command-line check's exit status says it.
enum class LogOutcome {
    NoFault = 0,      // no fault found, and every used line was exercised
    Fault = 1,        // a fault of a line or the wiring, or a setting mistake
    Unreadable = 2,   // a log could not be read
    NotExercised = 3, // no fault found, but some used lines were not exercised
};

// The lines (0..24, in the indicators' order) that are used but were not judged: the motion
// never crossed their edges, went too fast for them, or their axis had no code ticked.
std::vector<int> LinesNotExercised(const LineCheckFindings& findings);

LogOutcome OutcomeOf(const LogJudgement& judgement);
