#pragma once

#include "LineCheckFindings.h"
#include "WiggleFindings.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The line check's findings in words: every sentence and cell text the windows, the remote page
// and any other reader show is made here, from findings alone.

struct LineReport {
    EncoderLine line;
    std::string name;  // "L7"
    std::string group; // "Az-MB"
    int pin = 0;
    bool known = false;
    bool active = false;
    int changes = 0;
    std::optional<double> secondsSinceChange;
    LineVerdict verdict = LineVerdict::NotYetExercised;
    std::string verdictText; // short, for the table
};

struct AxisReport {
    bool elevation = false;
    AxisCode code = AxisCode::None;
    bool positionsSeen = false;
    std::int32_t lowest = 0, highest = 0;
    int cycles = 0;
    int jumps = 0;
    int invalidDigits = 0;
    bool fault = false;
    std::string verdict; // plain words, for the axis panel
};

// The findings with their words, as the window shows them.
struct LineCheckReport {
    int cycles = 0;
    std::array<LineReport, EncoderLineCount> lines;
    std::array<AxisReport, 2> axes;
    std::string summary; // the verdict line at the top
};

// How the words tell a moment of the record: the time of day where the reader knows the clock
// ("14:02:10"). Without one, how long before the last cycle it was ("2 min 10 s ago").
using MomentText = std::function<std::string(std::chrono::steady_clock::time_point)>;
// The moment as how long before `last` it was: "2 min 10 s ago", "just now".
std::string MomentBefore(std::chrono::steady_clock::time_point moment,
                         std::chrono::steady_clock::time_point last);

LineCheckReport WordFindings(const LineCheckFindings& findings, const MomentText& moment = {});

// The line's cell in the lines table: "fine", "swapped with L6", ...
std::string LineCellText(const LineFinding& line, const MomentText& moment = {});
// A symptom as a sentence for the verdict line, and in a few words for the axis panel.
std::string SymptomSentence(const AxisSymptom& symptom, const MomentText& moment = {});
std::string SymptomInShort(const AxisSymptom& symptom, const MomentText& moment = {});
// The axis panel's verdict.
std::string AxisVerdictText(const LineCheckFindings& findings, bool elevation,
                            const MomentText& moment = {});
// The verdict line at the top: the rig as it is now, then the faults it had and no longer has.
std::string SummaryText(const LineCheckFindings& findings, const MomentText& moment = {});

// The wiggle test in words, as the window and the remote page show it.
struct WiggleLineReport {
    int index = 0;     // in the order of the window's indicators
    std::string name;  // "L7"
    std::string group; // "Az-MB"
    int pin = 0;
    int events = 0;
    double secondsSinceLast = 0;
};

struct WiggleReport {
    WiggleState state = WiggleState::Off;
    int events = 0;
    double elapsedSeconds = 0;
    std::string elapsed; // "2 min 10 s"
    std::string note;    // why it pauses, or what to do now
    std::vector<WiggleLineReport> lines;
    std::string advice; // where the events point, and what the test could not see
};

WiggleReport WordWiggle(const WiggleFindings& findings);
// "45 s", "2 min 10 s", "1 h 05 min"
std::string WiggleDurationText(std::chrono::steady_clock::duration d);
// "L7 rests inactive: an open wire there cannot show; move the axis until it rests active and
// repeat"
std::string RestingInactiveText(int line);
std::string WiggleSuspectText(const WiggleSuspect& suspect);
std::string WiggleNoteText(const WiggleFindings& findings);
std::string WiggleAdviceText(const WiggleFindings& findings);
