/*
 * Turns one line of a log into a LogRow, or into the first FieldProblem met. ParseRow picks the
 * row layout; NewRow or OldRow then cuts the line at its commas, reads the fields by fixed index
 * from left to right, and has Agrees decode the group values again to check what the row says
 * about them. That check needs the groups, the axis setups and the derived values already stored
 * in the row, so it comes after them. An empty optional means success throughout. Fields and
 * problems hold views into the line, so the line must outlive them.
 */
#include "LogFields.h"

#include "CycleDecoding.h"
#include "GroupWiring.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace {

// The seconds column may count up to this many seconds (some 31 700 years).
constexpr std::int64_t MaximumSeconds = 999'999'999'999;

// One column of the row being read, with what a problem report needs: its text, the place of its
// first character and its name.
struct Field {
    std::string_view text;
    std::size_t column; // from 1
    std::string_view name;
};

// Splits a line at its commas into exactly `count` fields, or says where it goes wrong.
template <std::size_t N>
std::optional<FieldProblem> Split(std::string_view line,
                                  const std::array<std::string_view, N>& names,
                                  std::array<Field, N>& fields) {
    // The start may equal line.size() after a closing comma; substr then gives an empty last
    // field, which is left to that field's reader to judge.
    std::size_t start = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t comma = line.find(',', start);
        const bool last = i + 1 == N;
        // The line ended before the last field. For "1,2" the second field finds no comma, so the
        // report names the third column, places it at character 4, one past the end, and gives 2
        // as the number of fields found.
        if (comma == std::string_view::npos && !last) {
            FieldProblem p{LogProblem::TooFewColumns, line.size() + 1, names[i + 1], {}, 0, -1};
            p.number = static_cast<std::int64_t>(i + 1);
            return p;
        }
        // A comma after the last field starts a surplus one. The index of the comma counts from 0
        // and columns from 1, so the character after the comma is at comma + 2.
        if (comma != std::string_view::npos && last) {
            return FieldProblem{LogProblem::TooManyColumns,   comma + 2, {}, line.substr(comma + 1),
                                static_cast<std::int64_t>(N), -1};
        }
        const std::size_t end = last ? line.size() : comma;
        fields[i] = Field{line.substr(start, end - start), start + 1, names[i]};
        start = end + 1;
    }
    return std::nullopt;
}

// Builds a problem that covers the whole field. The group stays -1, meaning none; Group fills it
// in afterwards.
FieldProblem ProblemAt(LogProblem problem, const Field& f, std::int64_t number = 0) {
    return FieldProblem{problem, f.column, f.name, f.text, number, -1};
}

// Reads the whole field as one decimal number of the type of value. from_chars takes no leading
// space or plus sign and ignores the locale, so neither gets through. The range is tested first,
// so a number too large is reported as such, with the largest value the type holds.
template <typename T> std::optional<FieldProblem> Number(const Field& f, T& value) {
    const char* first = f.text.data();
    const char* last = first + f.text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        return ProblemAt(LogProblem::NumberTooLarge, f,
                         static_cast<std::int64_t>(std::numeric_limits<T>::max()));
    }
    // The test of end refuses text left after the digits, such as "12x", which from_chars itself
    // reports as success.
    if (f.text.empty() || ec != std::errc{} || end != last) {
        return ProblemAt(LogProblem::NotANumber, f);
    }
    return std::nullopt;
}

// Reads seconds with up to three decimals into whole milliseconds without floating point, so that
// no rounding creeps in: "12.5" gives 12 * 1000 + 500 = 12500.
std::optional<FieldProblem> Seconds(const Field& f, std::int64_t& ms) {
    if (!f.text.empty() && f.text.front() == '-') {
        return ProblemAt(LogProblem::NegativeTime, f);
    }
    // Without a point, dot is npos and substr(0, npos) is the whole text. A point must be followed
    // by one to three digits, so "12." is refused.
    const std::size_t dot = f.text.find('.');
    const std::string_view whole = f.text.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : f.text.substr(dot + 1);
    if (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 3)) {
        return ProblemAt(LogProblem::BadTime, f);
    }
    std::uint64_t seconds = 0;
    const auto [end, ec] = std::from_chars(whole.data(), whole.data() + whole.size(), seconds);
    // An overflow is let through here, because from_chars still moves end past all the digits.
    // Text with other characters after too many digits is thus a bad time, while digits alone go
    // on to the range check below.
    if (whole.empty() || (ec != std::errc{} && ec != std::errc::result_out_of_range) ||
        end != whole.data() + whole.size()) {
        return ProblemAt(LogProblem::BadTime, f);
    }
    // The ceiling also keeps the multiplication by 1000 far inside the range of a signed 64-bit
    // number.
    if (ec == std::errc::result_out_of_range || seconds > MaximumSeconds) {
        return ProblemAt(LogProblem::NumberTooLarge, f, MaximumSeconds);
    }
    int thousandths = 0;
    // Missing decimals count as zeros, so "5" builds up as 5, 50, 500, and "05" as 0, 5, 50.
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = i < fraction.size() ? fraction[i] : '0';
        if (c < '0' || c > '9') {
            return ProblemAt(LogProblem::BadTime, f);
        }
        thousandths = thousandths * 10 + (c - '0');
    }
    ms = static_cast<std::int64_t>(seconds) * 1000 + thousandths;
    return std::nullopt;
}

// Reads a group value and refuses it if it has a bit that none of the group's lines carries. The
// index follows the order of LogGroups, and is put in the problem so that the report can tell
// which group it was.
std::optional<FieldProblem> Group(const Field& f, int index, std::uint16_t& value) {
    if (auto p = Number(f, value)) {
        return p;
    }
    const LogGroup& group = LogGroups()[static_cast<std::size_t>(index)];
    if ((value & ~group.weights) != 0) {
        FieldProblem p = ProblemAt(LogProblem::NotAGroupSum, f);
        p.group = index;
        return p;
    }
    return std::nullopt;
}

// The three names must match to the letter; upper and lower case differ.
std::optional<FieldProblem> Code(const Field& f, AxisCode& code) {
    if (f.text == "Gray") {
        code = AxisCode::Gray;
    } else if (f.text == "BCD") {
        code = AxisCode::Bcd;
    } else if (f.text == "none") {
        code = AxisCode::None;
    } else {
        return ProblemAt(LogProblem::UnknownCode, f);
    }
    return std::nullopt;
}

// Reads three neighbouring fields starting at f: code, pulses and excess. The caller must point at
// the first of them and have two more behind it.
std::optional<FieldProblem> Axis(const Field* f, AxisSetup& axis) {
    if (auto p = Code(f[0], axis.code)) {
        return p;
    }
    if (auto p = Number(f[1], axis.pulses)) {
        return p;
    }
    if (auto p = Number(f[2], axis.excess)) {
        return p;
    }
    // An excess belongs with the other codes; with BCD it must be 0, and the problem points at the
    // excess field rather than at the code.
    if (axis.code == AxisCode::Bcd && axis.excess != 0) {
        return ProblemAt(LogProblem::ExcessWithBcd, f[2]);
    }
    return std::nullopt;
}

// The window's angle text, leading spaces left out: "---.-" (no angle), or an optional minus,
// digits, a point and one digit, cut to the first 5 characters as the window cuts it ("-237.",
// "12345" where the angle needs more).
std::optional<FieldProblem> Angle(const Field& f, std::array<char, 6>& angle) {
    if (f.text.empty() || f.text.size() > 5) {
        return ProblemAt(LogProblem::BadAngle, f);
    }
    // The empty text was refused above, so front() has a character to look at.
    const std::string_view t = f.text;
    const std::string_view number = t.substr(t.front() == '-' ? 1 : 0);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Where there is no point, find gives npos and min turns it into the length. "12345" then has
    // whole "12345" and empty tenths, and passes as cut. "-237." passes the same way, while "123."
    // has 4 characters, so nothing was cut and it is refused.
    const std::size_t point = std::min(number.find('.'), number.size());
    const std::string_view whole = number.substr(0, point);
    const std::string_view tenths = number.substr(std::min(point + 1, number.size()));
    // Uncut, the text ends in a point and one digit; a cut leaves it at 5 characters.
    const bool cut = t.size() == 5 && tenths.empty();
    const bool wellFormed = !whole.empty() && std::all_of(whole.begin(), whole.end(), digit) &&
                            std::all_of(tenths.begin(), tenths.end(), digit) &&
                            ((tenths.size() == 1 && point < number.size()) || cut);
    if (t != "---.-" && !wellFormed) {
        return ProblemAt(LogProblem::BadAngle, f);
    }
    // Clearing all 6 characters first leaves a zero after the at most 5 copied ones. Agrees reads
    // the array as a C string and relies on it.
    angle = {};
    std::copy(t.begin(), t.end(), angle.begin());
    return std::nullopt;
}

// The group values are the truth: a row's Gray words, positions and (when its settings are
// named) angle texts must be what the scan makes of them. An axis decoded in neither code
// shows what an earlier cycle left, so nothing is asked of it.
template <std::size_t N>
std::optional<FieldProblem> Agrees(const std::array<Field, N>& f, std::size_t first,
                                   const LogRow& row, bool old) {
    // Only the group values are copied from the row; the values to compare with are made afresh
    // from them with the row's own modes and settings.
    CycleValues c;
    c.Groups = row.Groups;
    DecodeAgain(c, ModesOf(row), SettingsOf(row), !old);
    for (int axis = 0; axis < 2; ++axis) {
        const bool el = axis == 1;
        if ((el ? row.el : row.az).code == AxisCode::None) {
            continue;
        }
        const std::int32_t written[] = {el ? row.ElGray : row.AzGray, el ? row.ElBin : row.AzBin};
        const std::int32_t made[] = {el ? c.ElGray : c.AzGray, el ? c.ElBin : c.AzBin};
        // The scan makes the Gray word only in Gray; in BCD it shows what an earlier cycle left.
        const bool gray = (el ? row.el : row.az).code == AxisCode::Gray;
        // Index 0 is the Gray word and index 1 the position; starting at 1 leaves the Gray word of
        // a BCD axis unchecked.
        for (std::size_t i = gray ? 0 : 1; i < 2; ++i) {
            if (written[i] != made[i]) {
                // Derived fields alternate between azimuth and elevation: with first at 12, a
                // wrong elevation position is field 12 + 2 + 1 = 15. The number reported is the
                // value the groups lead to.
                return ProblemAt(LogProblem::Contradicts, f[first + 2 * i + (el ? 1 : 0)], made[i]);
            }
        }
        if (!old) {
            std::string_view text = (el ? c.ElDegStr : c.AzDegStr).View();
            // The log leaves out leading spaces, so they are dropped here before comparing. For a
            // text of spaces alone, min turns npos into its length and leaves it empty.
            text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
            if (text != std::string_view((el ? row.ElAngle : row.AzAngle).data())) {
                return ProblemAt(LogProblem::Contradicts, f[first + 4 + (el ? 1 : 0)], -1);
            }
        }
    }
    return std::nullopt;
}

// Reads "glitch:L" and an indicator number, and sets that line's bit in glitches. Returns false,
// with glitches untouched, if the word is anything else. Naming a line twice changes nothing, as
// the bits are ORed.
bool Glitch(std::string_view word, std::uint32_t& glitches) {
    constexpr std::string_view prefix = "glitch:L";
    if (!word.starts_with(prefix) || word.size() == prefix.size()) {
        return false;
    }
    int indicator = 0;
    const char* first = word.data() + prefix.size();
    const auto [end, ec] = std::from_chars(first, word.data() + word.size(), indicator);
    // A leading zero is refused unless it is the whole number, so "L0" passes and "L07" does not.
    if (ec != std::errc{} || end != word.data() + word.size() ||
        (*first == '0' && word.size() > prefix.size() + 1)) {
        return false;
    }
    // Indicators 0 to 14 are bits 0 to 14, and 50 to 59 follow as bits 15 to 24, so L52 sets bit
    // 17. Numbers between or beyond these leave line at -1.
    int line = -1;
    if (indicator >= 0 && indicator < 15) {
        line = indicator;
    } else if (indicator >= 50 && indicator < 60) {
        line = 15 + indicator - 50;
    }
    if (line < 0) {
        return false;
    }
    glitches |= 1u << line;
    return true;
}

// Reads the marks, words parted by spaces, in any order. The field may be empty, and extra spaces
// give empty words that are passed over.
std::optional<FieldProblem> Marks(const Field& f, LogMarks& marks) {
    marks = {};
    std::size_t start = 0;
    // A start equal to the length still gives a valid, empty word; the step past it then ends the
    // loop.
    while (start <= f.text.size()) {
        const std::size_t space = std::min(f.text.find(' ', start), f.text.size());
        const std::string_view word = f.text.substr(start, space - start);
        if (word == "gap") {
            marks.gap = true;
        } else if (word == "wiggle-start") {
            marks.wiggleStart = true;
        } else if (word == "wiggle-stop") {
            marks.wiggleStop = true;
        } else if (!word.empty() && !Glitch(word, marks.glitches)) {
            // The column points at the word itself, not at the start of the field.
            return FieldProblem{LogProblem::UnknownMark, f.column + start, f.name, word, 0, -1};
        }
        start = space + 1;
    }
    return std::nullopt;
}

// Both row layouts keep the five group values in fields 1 to 5, right after the time.
template <std::size_t N>
std::optional<FieldProblem> Groups(const std::array<Field, N>& f, LogRow& row) {
    for (int g = 0; g < 5; ++g) {
        if (auto p = Group(f[static_cast<std::size_t>(1 + g)], g,
                           row.Groups.words[static_cast<std::size_t>(g)])) {
            return p;
        }
    }
    return std::nullopt;
}

// Reads six fields from first on: the Gray words, the positions and the angles, each as azimuth
// then elevation. Agrees computes its field numbers from this order, so the two must change
// together.
template <std::size_t N>
std::optional<FieldProblem> Derived(const std::array<Field, N>& f, std::size_t first, LogRow& row) {
    std::int32_t* values[] = {&row.AzGray, &row.ElGray, &row.AzBin, &row.ElBin};
    for (std::size_t i = 0; i < 4; ++i) {
        if (auto p = Number(f[first + i], *values[i])) {
            return p;
        }
    }
    if (auto p = Angle(f[first + 4], row.AzAngle)) {
        return p;
    }
    return Angle(f[first + 5], row.ElAngle);
}

// Fields: 0 is the time, 1 to 5 the groups, 6 to 8 the azimuth setup, 9 to 11 the elevation setup,
// 12 to 17 the derived values and 18 the marks.
std::optional<FieldProblem> NewRow(std::string_view line, LogRow& row) {
    std::array<Field, LogColumns.size()> f;
    if (auto p = Split(line, LogColumns, f)) {
        return p;
    }
    if (auto p = Seconds(f[0], row.ms)) {
        return p;
    }
    if (auto p = Groups(f, row)) {
        return p;
    }
    if (auto p = Axis(&f[6], row.az)) {
        return p;
    }
    if (auto p = Axis(&f[9], row.el)) {
        return p;
    }
    if (auto p = Derived(f, 12, row)) {
        return p;
    }
    if (auto p = Agrees(f, 12, row, false)) {
        return p;
    }
    return Marks(f[18], row.marks);
}

// Fields: 0 is the time, 1 to 5 the groups, 6 and 7 the codes, 8 to 13 the derived values. There
// are no pulses, excess or marks.
std::optional<FieldProblem> OldRow(std::string_view line, LogRow& row) {
    std::array<Field, OldLogColumns.size()> f;
    if (auto p = Split(line, OldLogColumns, f)) {
        return p;
    }
    if (auto p = Seconds(f[0], row.ms)) {
        return p;
    }
    if (auto p = Groups(f, row)) {
        return p;
    }
    // The whole setup is put in place before the codes are read, since Code replaces nothing but
    // the code.
    row.az = SetupAtStart;
    row.el = SetupAtStart;
    if (auto p = Code(f[6], row.az.code)) {
        return p;
    }
    if (auto p = Code(f[7], row.el.code)) {
        return p;
    }
    // The caller may pass the same row for line after line, so the marks are cleared here rather
    // than left from before.
    row.marks = {};
    if (auto p = Derived(f, 8, row)) {
        return p;
    }
    return Agrees(f, 8, row, true);
}

} // namespace

// When a problem is returned, the fields before it have already been stored, so the row must not
// be used.
std::optional<FieldProblem> ParseRow(std::string_view line, bool old, LogRow& row) {
    return old ? OldRow(line, row) : NewRow(line, row);
}
