#pragma once

#include "LogJudgement.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Writes the report of a judged log to `path`; on failure returns false and says why in
// `error`.
using LogReportWriter =
    std::function<bool(const LogJudgement& judgement, const std::string& path, std::string& error)>;

// The exit status of a wrong command line: that of a log that could not be read, as the manual
// page says.
inline constexpr int UsageExitStatus = 2;

// talvenix-line-check: judges the logs named in `arguments` (without the program's name) and
// prints the verdict line and every line that is not fine, in the window's words, or with
// --csv the per-line table as CSV, on `out`; problems go to `err`. Returns the exit status:
// LogOutcome's number, or UsageExitStatus. `report` writes --report's file; without it the
// option is refused.
int RunLineCheckCommand(const std::vector<std::string>& arguments, std::ostream& out,
                        std::ostream& err, const LogReportWriter& report = {});

// "1.1.0"
const char* LineCheckCommandVersion();
// The --help text.
std::string LineCheckCommandUsage();
