/*
 * Turns an axis and bit into a row of the WiredLines table and back, and reads each line's name,
 * group and pin from that row.
 */
#include "EncoderLines.h"

namespace {

const WiredLine& Wired(bool elevation, int bit) {
    return WiredLines[static_cast<std::size_t>(IndexOfLine(elevation, bit))];
}

} // namespace

int LinesOfAxis(bool elevation) {
    return elevation ? ElevationLineCount : AzimuthLineCount;
}

EncoderLine LineAt(int index) {
    const WiredLine& line = WiredLines[static_cast<std::size_t>(index)];
    return {line.elevation, line.bit};
}

int IndexOfLine(bool elevation, int bit) {
    // Azimuth comes first: elevation bit 7 gives 15 + 7 = 22. Azimuth bit 15 would land on
    // elevation bit 0, so bit must stay below LinesOfAxis(elevation).
    return elevation ? AzimuthLineCount + bit : bit;
}

const char* AxisName(bool elevation) {
    return elevation ? ElevationName : AzimuthName;
}

std::string LineName(bool elevation, int bit) {
    return Wired(elevation, bit).name;
}

const char* GroupName(bool elevation, int bit) {
    return WiringGroups[static_cast<std::size_t>(Wired(elevation, bit).group)].name;
}

int GroupOf(bool elevation, int bit) {
    return Wired(elevation, bit).group;
}

int ConnectorPin(bool elevation, int bit) {
    return Wired(elevation, bit).pin;
}
