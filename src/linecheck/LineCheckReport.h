#pragma once

#include "CodeTable.h"
#include "EncoderLines.h"

#include <array>
#include <optional>
#include <string>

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
    Irregular, // it misses changes it should make
    Suspect,   // one of several lines that would each explain the jumps
    HeldBack,  // the axis looks like the other code
    NotJudged, // the axis has no code ticked
};

// Whether a verdict names a fault of the line.
bool IsFault(LineVerdict v);

struct LineReport {
    EncoderLine line;
    std::string name;  // "L7"
    std::string group; // "Az-MB"
    int pin = 0;
    bool known = false;  // at least one cycle since reset
    bool active = false; // level in the last cycle
    int changes = 0;     // since reset
    std::optional<double> secondsSinceChange;
    LineVerdict verdict = LineVerdict::NotYetExercised;
    std::string verdictText; // short, for the table
};

struct AxisReport {
    bool elevation = false;
    LineCode code = LineCode::None;
    bool positionsSeen = false;
    std::int32_t lowest = 0, highest = 0; // positions seen since reset or the last setting change
    int cycles = 0;                       // since reset
    int jumps = 0;
    int invalidDigits = 0;
    bool fault = false;
    std::string verdict; // plain words, for the axis panel
};

struct LineCheckReport {
    int cycles = 0;
    std::array<LineReport, EncoderLineCount> lines;
    std::array<AxisReport, 2> axes;
    std::string summary; // the verdict line at the top, in plain words
};
