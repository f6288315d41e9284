/*
 * Turns a judgement and the line check's report into text for people and, for the table of lines,
 * into CSV. Calendar times are worked out in UTC, so the machine's time zone has no effect on
 * them. The functions only read what they are given and keep nothing between calls.
 */
#include "LogJudgementText.h"

#include "EncoderLines.h"
#include "LogText.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <ctime>

namespace {

// Trailing slashes go first: without that, "logs/rig/" would give an empty name instead of "rig".
std::string BaseName(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::tm UtcOf(std::int64_t ms) {
    // Integer division rounds toward zero, so negative times are shifted by 999 to round down: -1
    // ms gives -1000 / 1000 = -1, the second before the epoch, and not 0.
    const std::time_t t = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm tm{};
    // gmtime_r fills the caller's own struct, where gmtime would hand out one shared by the whole
    // process.
    gmtime_r(&t, &tm);
    return tm;
}

std::string DateTime(const std::tm& tm) {
    char s[80];
    std::snprintf(s, sizeof s, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return s;
}

// Hours run on past 24, and parts of a second are cut off: 90061500 ms is 90061 s, shown as
// 25:01:01.
std::string Duration(std::int64_t ms) {
    const std::int64_t s = ms / 1000;
    char text[64];
    std::snprintf(text, sizeof text, "%" PRId64 ":%02d:%02d", s / 3600,
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    return text;
}

std::string Csv(const std::string& field) {
    // A field with none of these characters goes out as it is. Otherwise it is wrapped in quotes
    // and each quote inside is doubled, so that say "a", b becomes "say ""a"", b".
    if (field.find_first_of(",\"\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (char c : field) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

} // namespace

std::string LogNamesText(const LogJudgement& judgement) {
    std::string s;
    for (const std::string& path : judgement.paths) {
        s += (s.empty() ? "" : ", ") + BaseName(path);
    }
    return s;
}

std::string LogSpanText(const LogJudgement& judgement) {
    if (judgement.rows == 0) {
        return {};
    }
    // A log of the 14 columns has no header: when it was recorded is not known, only how long.
    if (!judgement.files.empty() && judgement.files.front().header.version == 0) {
        return "time not recorded (" + Duration(judgement.lastMs - judgement.firstMs) +
               " of cycles)";
    }
    // Row times count from the first recording's start, so that start is added to both ends to get
    // calendar time.
    const std::tm first = UtcOf(judgement.StartUtcMs() + judgement.firstMs);
    const std::tm last = UtcOf(judgement.StartUtcMs() + judgement.lastMs);
    const std::string lastText = DateTime(last);
    // The year is compared too, as the day of the year alone would also match a date one year
    // later.
    const bool sameDay = first.tm_year == last.tm_year && first.tm_yday == last.tm_yday;
    // In "2026-12-15 03:00:00" the clock time begins at index 11, so an end on the same day is
    // shown without repeating its date.
    return DateTime(first) + " to " + (sameDay ? lastText.substr(11) : lastText) + " UTC (" +
           Duration(judgement.lastMs - judgement.firstMs) + ")";
}

std::string LogExtentText(const LogJudgement& judgement) {
    std::string s = std::to_string(judgement.rows) + (judgement.rows == 1 ? " cycle" : " cycles");
    s += " in " + std::to_string(judgement.files.size()) +
         (judgement.files.size() == 1 ? " file" : " files");
    if (judgement.gaps > 0) {
        s += ", " + std::to_string(judgement.gaps) + (judgement.gaps == 1 ? " gap" : " gaps");
    }
    return s;
}

std::vector<std::string> LogCaveats(const LogJudgement& judgement) {
    std::vector<std::string> caveats;
    if (!judgement.settingsKnown) {
        caveats.push_back("The log names no pulses and no excess: its positions are read with "
                          "360 pulses and no excess, and nothing is said about the settings.");
    }
    for (const LogNote& note : judgement.notes) {
        caveats.push_back(LogNoteText(note));
    }
    return caveats;
}

std::string LineLineText(const LineReport& line) {
    return std::string(AxisName(line.line.elevation)) + " " + line.name + " (" + line.group +
           ", pin " + std::to_string(line.pin) + "): " + line.verdictText;
}

std::string NotExercisedText(const LineCheckReport& report, const std::vector<int>& lines) {
    if (lines.empty()) {
        return {};
    }
    std::string s = "Not exercised: ";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each entry of `lines` must be a valid index into report.lines.
        const LineReport& l = report.lines[static_cast<std::size_t>(lines[i])];
        s += (i == 0 ? "" : ", ") + std::string(AxisName(l.line.elevation)) + " " + l.name + " (" +
             l.verdictText + ")";
    }
    return s + ".";
}

std::string LineTableCsv(const LineCheckReport& report) {
    std::string s = "line,axis,bit,group,pin,level,changes,since_change_s,verdict\n";
    for (const LineReport& l : report.lines) {
        // "." whatever the locale: to_chars does not look at it, as printf would.
        char since[32] = "";
        // Without a time since the last change the field stays empty, so it cannot be mistaken for
        // 0 seconds.
        if (l.secondsSinceChange) {
            *std::to_chars(since, since + sizeof since - 1, *l.secondsSinceChange,
                           std::chars_format::fixed, 1)
                 .ptr = '\0';
        }
        // The level column is the inverse of the active flag: an active line gives 0, an inactive
        // one 1, and an unknown one an empty field. The verdict is a phrase that may hold commas,
        // so it goes through Csv.
        s += l.name + "," + AxisName(l.line.elevation) + "," + std::to_string(l.line.bit) + "," +
             l.group + "," + std::to_string(l.pin) + "," + (l.known ? (l.active ? "0" : "1") : "") +
             "," + std::to_string(l.changes) + "," + since + "," + Csv(l.verdictText) + "\n";
    }
    return s;
}
