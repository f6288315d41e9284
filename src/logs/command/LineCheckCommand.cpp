/*
 * Runs the log check as a command: it parses the arguments, judges the named logs, prints the
 * findings and returns an exit status. Parse reports a bad command line through its problem
 * string, and RunLineCheckCommand deals with that, with help and with version before a log is
 * judged. Results go to out and messages to err, so a script can read the table from one stream
 * and the outcome from the status.
 */
#include "LineCheckCommand.h"

#include "LineCheckWording.h"
#include "LogJudgementText.h"
#include "LogOutcome.h"
#include "LogText.h"
#include "MomentClock.h"

#include <optional>

namespace {

constexpr const char* Program = "talvenix-line-check";

struct Options {
    bool help = false, version = false, csv = false;
    std::optional<std::string> report;
    std::vector<std::string> logs;
};

// Returns the options, or sets `problem` to what is wrong with the command line.
Options Parse(const std::vector<std::string>& arguments, std::string& problem) {
    Options o;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // A lone "-" and whatever follows "--" count as logs, so a file whose name starts with a
        // dash can still be named. The empty test has to come before a[0] is looked at.
        if (optionsEnd || a.empty() || a[0] != '-' || a == "-") {
            o.logs.push_back(a);
        } else if (a == "--") {
            optionsEnd = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--csv") {
            o.csv = true;
        } else if (a == "--report" || a.rfind("--report=", 0) == 0) {
            if (a == "--report") {
                if (i + 1 == arguments.size()) {
                    problem = "--report needs a file name (ending in .pdf, .html or .htm)";
                    return o;
                }
                // Stepping i past the name keeps the loop from reading it as a log. In the other
                // form, "--report=out.pdf", substr(9) drops the nine characters up to and
                // including the "=" and leaves "out.pdf".
                o.report = arguments[++i];
            } else {
                o.report = a.substr(9);
            }
        } else {
            problem = "unknown option " + a;
            return o;
        }
    }
    // Help and version need no log, so they are let through without one.
    if (!o.help && !o.version && o.logs.empty()) {
        problem = "no log named: give a log file or a folder of hour files";
    }
    return o;
}

} // namespace

const char* LineCheckCommandVersion() {
    return TALVENIX_VERSION;
}

std::string LineCheckCommandUsage() {
    // Scripts rely on the exit codes told here, so the text has to change together with OutcomeOf
    // and UsageExitStatus.
    return std::string("Usage: ") + Program +
           " [--csv] [--report FILE] FILE-or-FOLDER...\n"
           "Judges logs of the line check (files, or folders of hour files, read in order as one\n"
           "record; - reads standard input) and prints the verdict line and every line that is\n"
           "not fine.\n"
           "\n"
           "  --csv            print the table of the 25 lines as CSV instead\n"
           "  --report FILE    also write a report for the rig's logbook: PDF, or HTML when\n"
           "                   FILE ends in .html or .htm\n"
           "  --help           print this help and exit\n"
           "  --version        print the version and exit\n"
           "\n"
           "Exit status: 0 no fault found and every used line exercised; 1 a fault or a setting\n"
           "mistake found; 2 a log could not be read (or a wrong command line); 3 no fault found\n"
           "but some used lines were not exercised. A report that cannot be written is said on\n"
           "standard error; the status stays the verdict's.\n";
}

int RunLineCheckCommand(const std::vector<std::string>& arguments, std::ostream& out,
                        std::ostream& err, const LogReportWriter& report) {
    std::string problem;
    const Options o = Parse(arguments, problem);
    // Checked before help, so an unknown option next to --help still ends in the usage status.
    if (!problem.empty()) {
        err << Program << ": " << problem << "\n"
            << "Try '" << Program << " --help' for more.\n";
        return UsageExitStatus;
    }
    if (o.help) {
        out << LineCheckCommandUsage();
        return 0;
    }
    if (o.version) {
        out << Program << " " << TALVENIX_VERSION << "\n";
        return 0;
    }
    // Tested before the logs are judged, so a missing writer is told at once and not after a long
    // read.
    if (o.report && !report) {
        err << Program << ": this build writes no reports\n";
        return UsageExitStatus;
    }

    const LogJudgement j = JudgeLogs(o.logs);
    if (j.error) {
        err << Program << ": " << LogErrorText(*j.error) << "\n";
        return static_cast<int>(LogOutcome::Unreadable);
    }
    const LineCheckReport r = WordFindings(j.findings, LogMoments(j.StartUtcMs()));
    // Caveats go to the error stream, which leaves the CSV on the other one with nothing but the
    // table.
    for (const std::string& caveat : LogCaveats(j)) {
        err << Program << ": " << caveat << "\n";
    }
    if (o.csv) {
        out << LineTableCsv(r);
    } else {
        out << LogNamesText(j) << ": " << LogExtentText(j);
        const std::string span = LogSpanText(j);
        // The comma belongs to the span and is dropped when there is none.
        out << (span.empty() ? "" : ", " + span) << "\n";
        out << r.summary << "\n";
        for (const LineReport& l : r.lines) {
            // Lines that are fine or not used are left out, so a log without findings ends after
            // the summary.
            if (l.verdict != LineVerdict::Fine && l.verdict != LineVerdict::Unused) {
                out << LineLineText(l) << "\n";
            }
        }
    }
    // A report that cannot be written is said on standard error; the exit status stays the
    // verdict's, which a script reads for the rig.
    if (o.report) {
        std::string error;
        if (!report(j, *o.report, error)) {
            err << Program << ": the report " << *o.report << " could not be written: " << error
                << "\n";
        }
    }
    return static_cast<int>(OutcomeOf(j));
}
