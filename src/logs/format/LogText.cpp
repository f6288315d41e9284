/*
 * Words each reading error and note as one message. LogErrorText and LogNoteText put the place,
 * made by Where, before a sentence chosen by the kind of problem or note. Which fields of a
 * LogError count, and what its number means, depends on the problem, so Problem reads only those
 * its case needs. Text found in a log goes through Quoted, so its control bytes never reach the
 * message raw.
 */
#include "LogText.h"

#include "GroupWiring.h"
#include "LogFields.h"
#include "LogHeader.h"
#include "LogReader.h"
#include "LogRow.h"

#include <cstring>

namespace {

std::string Where(const std::string& file, std::size_t line, std::size_t column) {
    std::string s = file;
    if (line > 0) {
        s += ':' + std::to_string(line);
        if (column > 0) {
            s += ':' + std::to_string(column);
        }
    }
    return s + ": ";
}

// The text found, quoted, with bytes that are not printable ASCII shown as \xNN.
std::string Quoted(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string s = "\"";
    for (const char c : text) {
        // Unsigned, because a negative char would give an index outside the hex table. Byte 0xE9
        // splits into 14 and 9 and is shown as \xE9.
        const auto u = static_cast<unsigned char>(c);
        // Backslash and quote are escaped too, so a backslash typed in the log cannot be taken for
        // an escape made here, nor a quote for the end of the text.
        if (u < 0x20 || u >= 0x7F || c == '\\' || c == '"') {
            s += "\\x";
            s += hex[u >> 4];
            s += hex[u & 0xF];
        } else {
            s += c;
        }
    }
    return s + "\"";
}

std::string SystemErrorText(int error) {
    // This glibc function returns null for a number it does not know, and the name is then left
    // out. ENOENT gives "No such file or directory (ENOENT)".
    const char* name = strerrorname_np(error);
    return std::string(std::strerror(error)) + (name ? std::string(" (") + name + ")" : "");
}

std::string FormatLine() {
    // Uses the constants HeaderText writes with, so the message shows the line a new log really
    // begins with.
    return "\"# " + std::string(LogFormatName) + " " + std::to_string(LogFormatVersion) + "\"";
}

std::string ColumnLine() {
    std::string s;
    for (const std::string_view c : LogColumns) {
        s += s.empty() ? "" : ",";
        s += c;
    }
    return "\"" + s + "\"";
}

std::string Weights(const LogGroup& group) {
    std::string s;
    for (const int w : group.weight) {
        s += (s.empty() ? "" : ", ") + std::to_string(w);
    }
    return s;
}

std::string Field(const LogError& e) {
    // An error without a column name gets no stray colon before its sentence.
    return e.field.empty() ? std::string() : e.field + ": ";
}

std::string Problem(const LogError& e) {
    const std::string found = "found " + Quoted(e.found);
    // There is no default label, so a compiler can warn when a new LogProblem has no words; a
    // value outside the enum gets only the found text.
    switch (e.problem) {
    case LogProblem::CannotOpen:
        return "cannot be read: " + SystemErrorText(e.systemError);
    case LogProblem::NoLogFiles:
        return "no log files (*" + std::string(LogFileExtension) + ") in this folder";
    case LogProblem::EmptyFile:
        return "the file is empty; expected a log, starting " + FormatLine();
    case LogProblem::BinaryFile:
        return "not a log but a binary file; expected a log, starting " + FormatLine();
    case LogProblem::NotALog:
        return "not a log: expected " + FormatLine() +
               " or the column line of an older log, \"seconds,AzLB,...,ElAngle\"; " + found;
    case LogProblem::FutureVersion:
        return "a log of format version " + std::to_string(e.number) +
               ", newer than this program reads (up to version " +
               std::to_string(LogFormatVersion) + ")";
    case LogProblem::BadVersion:
        return "expected the format's version number, " + found;
    case LogProblem::BadHeaderLine:
        return "expected a header line \"# key: value\" or the column line, " + found;
    case LogProblem::MissingHeaderLine:
        return "the header line \"# " + e.field + ": ...\" is missing before the column line";
    case LogProblem::BadHeaderValue:
        // The example fits the key: a UTC time for "start", and one with an offset for any other
        // key.
        return e.field + ": expected a time such as " +
               (e.field == header_key::Start ? std::string("2026-12-15T03:00:00.000Z")
                                             : std::string("2026-12-15T04:00:00.000+01:00")) +
               ", " + found;
    case LogProblem::BadColumnLine:
        return "expected the column line " + ColumnLine() + ", " + found;
    case LogProblem::HeaderCutOff:
        return "the file ends inside its header, before the column line";
    case LogProblem::LineTooLong:
        return "the line is longer than " + std::to_string(LogLineLimit) + " characters";
    case LogProblem::TooFewColumns:
        // The number counts the columns present, and the field is the first one missing: with 3
        // and "AzHB" the row ended after AzMB.
        return "the row ends after " + std::to_string(e.number) + " columns; expected " + e.field +
               " and the columns after it";
    case LogProblem::TooManyColumns:
        // Here the number is how many columns the row should have, not how many it has.
        return "the row goes on past its " + std::to_string(e.number) + " columns: " + found;
    case LogProblem::NotANumber:
        return Field(e) + "expected a whole number, " + found;
    case LogProblem::NumberTooLarge:
        return Field(e) + "expected at most " + std::to_string(e.number) + ", " + found;
    case LogProblem::BadTime:
        return Field(e) + "expected seconds such as 12.345 (at most three decimals), " + found;
    case LogProblem::NegativeTime:
        return Field(e) + "expected the time since the start, not a negative one, " + found;
    case LogProblem::TimeGoesBack: {
        std::string before = std::to_string(e.number / 1000) + ".";
        // Adding 1000 keeps the leading zeros once the first digit is cut: 12005 ms gives "12."
        // and "1005", so "12.005".
        const std::string ms = std::to_string(1000 + e.number % 1000);
        before += ms.substr(1);
        // The earlier row's file is named only when it is not the file the message already starts
        // with.
        if (!e.before.empty()) {
            before += ", in " + e.before;
        }
        return Field(e) + "expected a time no earlier than the row before it (" + before + "), " +
               found;
    }
    case LogProblem::NotAGroupSum: {
        // The group is -1 unless the error sets it; the first group then stands in, to keep the
        // index inside the table.
        const LogGroup& group = LogGroups()[static_cast<std::size_t>(e.group < 0 ? 0 : e.group)];
        return Field(e) + "expected a sum of the " + group.name + " lines' weights (" +
               Weights(group) + "), " + found;
    }
    case LogProblem::UnknownCode:
        return Field(e) + "expected Gray, BCD or none, " + found;
    case LogProblem::ExcessWithBcd:
        return Field(e) + "expected 0 on an axis decoded in BCD, which uses no excess, " + found;
    case LogProblem::BadAngle:
        return Field(e) +
               "expected an angle as the window shows it (up to 5 of digits, \".\" and \"-\"), " +
               found;
    case LogProblem::Contradicts:
        return Field(e) + "expected " +
               (e.number >= 0 ? std::to_string(e.number)
                              : std::string("the angle text the window makes")) +
               " from the group values and settings of the row (the truth every other column "
               "follows from), " +
               found;
    case LogProblem::UnknownMark:
        // These are the words AppendMarks writes; a new mark must be added in both places.
        return Field(e) + "expected gap, wiggle-start, wiggle-stop or glitch:L<line>, " + found;
    }
    return found;
}

} // namespace

std::string LogErrorText(const LogError& e) {
    return Where(e.file, e.line, e.column) + Problem(e);
}

std::string LogNoteText(const LogNote& n) {
    switch (n.kind) {
    case LogNoteKind::TornLastLine:
        return Where(n.file, n.line, 0) +
               "the last line is incomplete (its writing was cut off) and is skipped";
    case LogNoteKind::IncompleteHeader:
        return Where(n.file, 0, 0) +
               "the file ends inside its header (its recording was cut off at once); skipped";
    case LogNoteKind::EmptyFileSkipped:
        return Where(n.file, 0, 0) +
               "the file is empty (its recording was cut off before its first write); skipped";
    case LogNoteKind::NotALogSkipped:
        return Where(n.file, 0, 0) + "not a log of this program; skipped";
    }
    return Where(n.file, n.line, 0);
}
