/*
 * Writes the lines a log begins with: the format line, four "# key: value" lines and the line of
 * column names. Each value goes through AppendKey, which flattens it with OneLine, so a value
 * cannot add a line of its own.
 */
#include "LogHeader.h"

#include "LogRow.h"
#include "LogTime.h"

namespace {

// A header value stays on its line: line ends and other control characters become spaces.
std::string OneLine(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        // The cast keeps bytes from 0x80 up, such as UTF-8 letters, from counting as control
        // characters where char is signed.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    return s;
}

void AppendKey(std::string& s, std::string_view key, std::string_view value) {
    s += "# ";
    s += key;
    s += ": ";
    s += OneLine(value);
    s += '\n';
}

} // namespace

std::string HeaderText(const LogHeader& header) {
    std::string s = "# ";
    s += LogFormatName;
    s += ' ';
    s += std::to_string(LogFormatVersion);
    s += '\n';
    AppendKey(s, header_key::Program, header.program);
    AppendKey(s, header_key::Start, UtcTimeText(header.startUtcMs));
    AppendKey(s, header_key::StartLocal,
              LocalTimeText(header.startUtcMs, header.localOffsetSeconds));
    AppendKey(s, header_key::Port, header.port);
    for (std::size_t i = 0; i < LogColumns.size(); ++i) {
        s += i == 0 ? "" : ",";
        s += LogColumns[i];
    }
    s += '\n';
    return s;
}
