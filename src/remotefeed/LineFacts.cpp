/*
 * Gathers the encoder lines' names, axes, bits, groups and pins into one table, and reads a line's
 * state from a cycle's values by the same index.
 */
#include "LineFacts.h"

#include "EncoderLines.h"

static_assert(EncoderLineCount == RemoteLineCount);

const std::array<LineFact, RemoteLineCount>& RemoteLines() {
    // Built once, on the first call, and shared by later callers; C++ makes this initialization
    // thread-safe.
    static const std::array<LineFact, RemoteLineCount> lines = [] {
        std::array<LineFact, RemoteLineCount> facts;
        for (int i = 0; i < RemoteLineCount; ++i) {
            const EncoderLine line = LineAt(i);
            facts[static_cast<std::size_t>(i)] = {
                QString::fromStdString(LineName(line.elevation, line.bit)),
                QString::fromLatin1(AxisName(line.elevation)), line.bit,
                QString::fromLatin1(GroupName(line.elevation, line.bit)),
                ConnectorPin(line.elevation, line.bit)};
        }
        return facts;
    }();
    return lines;
}

bool LineActiveIn(const TShownValues& cycle, int index) {
    const EncoderLine line = LineAt(index);
    // The parts are added without shifting, then one bit is tested: for a sum of 10, bit 3 is set
    // and bit 2 is not.
    const unsigned word = line.elevation ? unsigned(cycle.ElLB) + cycle.ElHB
                                         : unsigned(cycle.AzLB) + cycle.AzMB + cycle.AzHB;
    return ((word >> line.bit) & 1u) != 0;
}
