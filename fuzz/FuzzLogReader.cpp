// The log reader on any bytes: never a crash; the same rows, notes and problem however the
// bytes are cut into pieces; and every row it accepts from a log that names its settings,
// written again, reads back the same.

#include "LogFileParser.h"
#include "LogReader.h"
#include "LogText.h"
#include "LogWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

class Keep : public LogRowSink, public LogFileEvents {
public:
    void Row(const LogRow& row) override { rows.push_back(row); }
    std::optional<std::int64_t> HeaderRead(const LogHeader&) override { return std::nullopt; }
    void RowRead(const LogRow& row) override { rows.push_back(row); }
    std::vector<LogRow> rows;
};

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Keep whole;
    const LogReadResult result = ReadLogText(bytes, "fuzz.csv", whole);
    if (result.error && LogErrorText(*result.error).size() > 1000) {
        Fail("an error's text is too long");
    }
    for (const LogNote& note : result.notes) {
        (void)LogNoteText(note);
    }

    // The same bytes in pieces whose length the first byte chooses.
    const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 97;
    Keep pieces;
    LogFileParser parser("fuzz.csv", false, pieces);
    for (std::size_t at = 0; at < size; at += piece) {
        parser.Feed(bytes.substr(at, piece));
    }
    parser.Finish();
    if (pieces.rows != whole.rows || parser.Notes().size() != result.notes.size() ||
        parser.Error().has_value() != result.error.has_value() ||
        (parser.Error() && LogErrorText(*parser.Error()) != LogErrorText(*result.error))) {
        Fail("read in pieces, the bytes read otherwise");
    }

    // What was accepted, written again, reads back the same. A log of the old columns names no
    // pulses or excess, so its angle texts were never checked against any: writing its rows in
    // the current columns would claim settings the file never had.
    if (!whole.rows.empty() && result.SettingsKnown()) {
        LogHeader header;
        header.program = "fuzz";
        header.port = "simulated rig";
        std::string again = HeaderText(header);
        for (const LogRow& row : whole.rows) {
            AppendRow(again, row);
        }
        Keep back;
        const LogReadResult reread = ReadLogText(again, "again.csv", back);
        if (reread.error || back.rows != whole.rows) {
            Fail("a row read, written and read again, changed");
        }
    }
    return 0;
}
