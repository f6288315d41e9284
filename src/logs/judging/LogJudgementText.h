#pragma once

#include "LineCheckWording.h"
#include "LogJudgement.h"

#include <string>
#include <vector>

// Every word about a judged log beyond the line check's own (which LineCheckWording makes) is
// made here: what was judged and over what time, what the reader passed over, and the lines not
// exercised. The window's title, the command-line check and the report all use these.

// The names of the files or folders judged, as given, without their folders: "day.csv",
// "rig-2026-12".
std::string LogNamesText(const LogJudgement& judgement);
// "2026-12-15 03:00:00 to 2026-12-16 02:59:59 UTC (23:59:59)"; empty without a row.
std::string LogSpanText(const LogJudgement& judgement);
// "320000 cycles in 24 files, 2 gaps"
std::string LogExtentText(const LogJudgement& judgement);
// What the judgement rests on, when it is less than the rows name: a log without settings, and
// every note of the reader. One sentence each.
std::vector<std::string> LogCaveats(const LogJudgement& judgement);
// "Az L7 (Az-MB, pin 15): stuck active": a line as the lines table shows it, in one line.
std::string LineLineText(const LineReport& line);
// "Not exercised: Az L8 (not yet exercised (edge at 256)), El L59 (...)."; empty when every
// used line was exercised.
std::string NotExercisedText(const LineCheckReport& report, const std::vector<int>& lines);
// The per-line table as CSV, a header line and a line per encoder line in indicator order:
// line, axis, bit, group, pin, level, changes, seconds since the last change, verdict.
std::string LineTableCsv(const LineCheckReport& report);
