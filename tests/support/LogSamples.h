#pragma once

// Logs made for tests: rows of a healthy Gray encoder pair, whole log texts, and readable
// failure output for rows.

#include "CycleDecoding.h"
#include "GroupWiring.h"
#include "LogHeader.h"
#include "LogReader.h"
#include "LogRow.h"
#include "LogText.h"
#include "LogWriter.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace logsample {

inline LogHeader Header(std::int64_t startUtcMs = 1'797'303'600'000, // 2026-12-15T03:00:00Z
                        int offsetSeconds = 3600) {
    LogHeader h;
    h.program = "talvenix-test 1.1.0";
    h.startUtcMs = startUtcMs;
    h.localOffsetSeconds = offsetSeconds;
    h.port = "/dev/parport0";
    return h;
}

// A row of two Gray encoders at these positions, decoded with 360 pulses and no excess: the
// group values split the Gray words as the multiplexer does.
inline LogRow Row(std::int64_t ms, int az, int el, LogMarks marks = {}) {
    const auto gray = [](int p) { return static_cast<std::uint16_t>(p ^ (p >> 1)); };
    LogRow r;
    r.ms = ms;
    const std::uint16_t azWord = gray(az), elWord = gray(el);
    r.Groups.AzLB() = azWord & LogGroups()[0].weights;
    r.Groups.AzMB() = azWord & LogGroups()[1].weights;
    r.Groups.AzHB() = azWord & LogGroups()[2].weights;
    r.Groups.ElLB() = elWord & LogGroups()[3].weights;
    r.Groups.ElHB() = elWord & LogGroups()[4].weights;
    r.AzGray = azWord;
    r.ElGray = elWord;
    r.AzBin = az;
    r.ElBin = el;
    const std::string azText = std::to_string(az) + ".0", elText = std::to_string(el) + ".0";
    std::copy_n(azText.begin(), std::min<std::size_t>(azText.size(), 5), r.AzAngle.begin());
    std::copy_n(elText.begin(), std::min<std::size_t>(elText.size(), 5), r.ElAngle.begin());
    r.marks = marks;
    return r;
}

// Makes the row's derived columns again from its group values and settings, as the scan does
// (an axis decoded in neither code keeps what it has).
inline void Derive(LogRow& r) {
    CycleValues c;
    c.Groups = r.Groups;
    DecodeAgain(c, ModesOf(r), SettingsOf(r), true);
    const auto text = [](const ShortText& t) {
        std::string_view v = t.View();
        v.remove_prefix(std::min(v.find_first_not_of(' '), v.size()));
        std::array<char, 6> a{};
        std::copy_n(v.begin(), std::min<std::size_t>(v.size(), 5), a.begin());
        return a;
    };
    if (r.az.code != AxisCode::None) {
        r.AzGray = r.az.code == AxisCode::Gray ? c.AzGray : r.AzGray;
        r.AzBin = c.AzBin;
        r.AzAngle = text(c.AzDegStr);
    }
    if (r.el.code != AxisCode::None) {
        r.ElGray = r.el.code == AxisCode::Gray ? c.ElGray : r.ElGray;
        r.ElBin = c.ElBin;
        r.ElAngle = text(c.ElDegStr);
    }
}

inline std::string Text(const LogHeader& header, const std::vector<LogRow>& rows) {
    std::string s = HeaderText(header);
    for (const LogRow& r : rows) {
        AppendRow(s, r);
    }
    return s;
}

// The column line and a row as a test writes them by hand.
inline std::string Columns() {
    std::string s;
    for (const std::string_view c : LogColumns) {
        s += s.empty() ? "" : ",";
        s += c;
    }
    return s;
}

class KeepRows : public LogRowSink {
public:
    void Row(const LogRow& row) override { rows.push_back(row); }
    std::vector<LogRow> rows;
};

inline LogReading ReadText(const std::string& text, const std::string& name = "test.csv") {
    KeepRows keep;
    LogReading reading;
    reading.result = ReadLogText(text, name, keep);
    reading.rows = std::move(keep.rows);
    return reading;
}

} // namespace logsample

inline void PrintTo(const LogRow& r, std::ostream* os) {
    std::string line;
    AppendRow(line, r);
    line.pop_back();
    *os << "LogRow(" << line << ")";
}

inline void PrintTo(const LogError& e, std::ostream* os) {
    *os << LogErrorText(e);
}
