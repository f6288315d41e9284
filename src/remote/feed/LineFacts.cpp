/*
 * Joins the wiring table to the texts the page shows for each line, and tests a cycle's line
 * through the same table.
 */
#include "LineFacts.h"

#include "EncoderWiring.h"

static_assert(EncoderLineCount == RemoteLineCount);

const std::array<LineFact, RemoteLineCount>& RemoteLines() {
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const std::array<LineFact, RemoteLineCount> lines = [] {
        std::array<LineFact, RemoteLineCount> facts;
        for (std::size_t i = 0; i < facts.size(); ++i) {
            const WiredLine& line = WiredLines[i];
            facts[i] = {
                QString::fromLatin1(line.name),
                QString::fromLatin1(line.elevation ? ElevationName : AzimuthName), line.bit,
                QString::fromLatin1(WiringGroups[static_cast<std::size_t>(line.group)].name),
                line.pin};
        }
        return facts;
    }();
    return lines;
}

bool LineActiveIn(const ShownCycle& cycle, int index) {
    const WiredLine& line = WiredLines[static_cast<std::size_t>(index)];
    const unsigned word = cycle.Groups.Word(line.elevation);
    // For bit 3, a word of 8 shifts down to 1, active; a word of 4 gives 0.
    return ((word >> line.bit) & 1u) != 0;
}
