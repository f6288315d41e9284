#include "EncoderLines.h"

#include "ScanCycle.h"

namespace {

// The status pins in the order of a group's axis bits (TLineGroup::axisBits).
constexpr int GroupPins[5] = {11, 10, 12, 13, 15};

// Names of the groups in the order of LineGroups.
constexpr const char* GroupNames[5] = {"Az-LB", "Az-MB", "Az-HB", "El-LB", "El-HB"};

} // namespace

int LinesOfAxis(bool elevation) {
    return elevation ? ElevationLineCount : AzimuthLineCount;
}

EncoderLine LineAt(int index) {
    if (index < AzimuthLineCount) {
        return {false, index};
    }
    return {true, index - AzimuthLineCount};
}

int IndexOfLine(bool elevation, int bit) {
    return elevation ? AzimuthLineCount + bit : bit;
}

const char* AxisName(bool elevation) {
    return elevation ? "El" : "Az";
}

std::string LineName(bool elevation, int bit) {
    return "L" + std::to_string(IndicatorNumber(elevation, bit));
}

const char* GroupName(bool elevation, int bit) {
    for (std::size_t g = 0; g < LineGroups.size(); ++g) {
        if (LineGroups[g].elevation != elevation) {
            continue;
        }
        for (int b : LineGroups[g].axisBits) {
            if (b == bit) {
                return GroupNames[g];
            }
        }
    }
    return "";
}

int ConnectorPin(bool elevation, int bit) {
    for (const TLineGroup& group : LineGroups) {
        if (group.elevation != elevation) {
            continue;
        }
        for (std::size_t i = 0; i < group.axisBits.size(); ++i) {
            if (group.axisBits[i] == bit) {
                return GroupPins[i];
            }
        }
    }
    return 0;
}
