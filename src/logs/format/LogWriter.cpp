/*
 * Turns shown cycles into rows, and rows into lines of text. CycleRows::Next gives a cycle its
 * time and gap mark and builds the row with RowOf; AppendRow writes a row's fields in the order of
 * LogColumns, which must change along with it. Next compares each cycle with the one before, so a
 * recording's cycles must pass through one CycleRows in order.
 */
#include "LogWriter.h"

#include <algorithm>
#include <charconv>

namespace {

void AppendNumber(std::string& s, long long value) {
    // A 64-bit number takes at most 20 characters with its sign, so the conversion cannot run out
    // of room.
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    s.append(buf, end);
}

void AppendSeconds(std::string& s, std::int64_t ms) {
    AppendNumber(s, ms / 1000);
    s += '.';
    // Whole-number digits avoid rounding: 12005 gives "12.", then 0, 0 and 5. The time must not be
    // negative, which Next ensures for its rows.
    const auto fraction = static_cast<int>(ms % 1000);
    s += static_cast<char>('0' + fraction / 100);
    s += static_cast<char>('0' + fraction / 10 % 10);
    s += static_cast<char>('0' + fraction % 10);
}

void AppendAxis(std::string& s, const AxisSetup& axis) {
    s += ',';
    s += CodeName(axis.code);
    s += ',';
    AppendNumber(s, axis.pulses);
    s += ',';
    AppendNumber(s, axis.excess);
}

void AppendMarks(std::string& s, const LogMarks& marks) {
    bool first = true;
    const auto word = [&](std::string_view w) {
        // Marks are parted by spaces, as a comma would begin another column.
        s += first ? "" : " ";
        s += w;
        first = false;
    };
    if (marks.gap) {
        word("gap");
    }
    if (marks.wiggleStart) {
        word("wiggle-start");
    }
    if (marks.wiggleStop) {
        word("wiggle-stop");
    }
    for (int line = 0; line < LogLineCount; ++line) {
        if ((marks.glitches >> line) & 1u) {
            word("glitch:L");
            // Indices from 15 up are elevation lines counted from 50: index 17 is written
            // "glitch:L52".
            AppendNumber(s, line < 15 ? line : 50 + line - 15);
        }
    }
}

std::array<char, 6> AngleOf(std::string_view text) {
    // For blank text the search finds nothing, and min turns that into the size, so no character
    // is copied.
    const auto first = std::min(text.find_first_not_of(' '), text.size());
    std::array<char, 6> angle{};
    std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(first),
                std::min<std::size_t>(text.size() - first, angle.size() - 1), angle.begin());
    return angle;
}

} // namespace

void AppendRow(std::string& s, const LogRow& row) {
    AppendSeconds(s, row.ms);
    for (int g = 0; g < 5; ++g) {
        s += ',';
        AppendNumber(s, row.Groups.words[static_cast<std::size_t>(g)]);
    }
    AppendAxis(s, row.az);
    AppendAxis(s, row.el);
    for (const std::int32_t v : {row.AzGray, row.ElGray, row.AzBin, row.ElBin}) {
        s += ',';
        AppendNumber(s, v);
    }
    s += ',';
    s += row.AzAngle.data();
    s += ',';
    s += row.ElAngle.data();
    s += ',';
    AppendMarks(s, row.marks);
    s += '\n';
}

LogRow RowOf(const ShownCycle& shown, std::int64_t ms, const LogMarks& marks) {
    LogRow row;
    row.ms = ms;
    row.Groups = shown.Groups;
    // The first argument picks the axis: false for azimuth, true for elevation.
    row.az = AxisSetupOf(false, shown.Modes, shown.Settings);
    row.el = AxisSetupOf(true, shown.Modes, shown.Settings);
    row.AzGray = shown.AzGray;
    row.ElGray = shown.ElGray;
    row.AzBin = shown.AzBin;
    row.ElBin = shown.ElBin;
    row.AzAngle = AngleOf(shown.AzDegStr.View());
    row.ElAngle = AngleOf(shown.ElDegStr.View());
    row.marks = marks;
    return row;
}

LogRow CycleRows::Next(const ShownCycle& shown, LogMarks marks) {
    // A cycle completed just before the recording began counts from its start.
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(shown.CycleTime - start_);
    // Cycle 9 after 7 is a gap. The first cycle has none before it to compare with, so only its
    // own mark or a pending gap counts.
    marks.gap = marks.gap || gapPending_ || (any_ && shown.Cycle != lastCycle_ + 1);
    gapPending_ = false;
    any_ = true;
    lastCycle_ = shown.Cycle;
    return RowOf(shown, std::max<std::int64_t>(since.count(), 0), marks);
}
