#pragma once

#include "CauseChoice.h"
#include "CodeTable.h"
#include "LineCheckFindings.h"
#include "LineRules.h"
#include "Trajectory.h"

#include <array>

// What one judged axis's record holds: its code table, its lines' evidence (read under the
// cause found, when one was), its counts and the cause it is put down to.
struct AxisRecord {
    bool elevation = false;
    const CodeTable* table = nullptr;
    const LineRules* rules = nullptr;
    const TrajectoryCounts* path = nullptr;
    const Resolution* resolution = nullptr;
    int jumpDivisor = 0;
    bool corrected = false; // `rules` were read with the pairs found undone
};

// One axis's lines and symptoms, judged from its record. The line findings of the axis come
// back in `lines`, by bit; only their verdict, other line and edge are set.
struct AxisJudgement {
    AxisFindings axis;
    std::array<LineFinding, AzimuthLineCount> lines{};
};

AxisJudgement JudgeAxis(const AxisRecord& record);
