#pragma once

#include "EncoderWiring.h"

#include <string>

// The 25 encoder lines as the line check names them, numbered in the order of the window's
// indicators (WiredLines): 0..14 are the azimuth bits L0..L14, 15..24 the elevation bits
// L50..L59.
struct EncoderLine {
    bool elevation = false;
    int bit = 0;
    bool operator==(const EncoderLine&) const = default;
};

int LinesOfAxis(bool elevation);
EncoderLine LineAt(int index);
int IndexOfLine(bool elevation, int bit);

const char* AxisName(bool elevation);           // "Az", "El"
std::string LineName(bool elevation, int bit);  // "L7", "L57", as the indicators are named
const char* GroupName(bool elevation, int bit); // "Az-MB": the multiplexer group carrying the line
int GroupOf(bool elevation, int bit);           // that group's index into WiringGroups
int ConnectorPin(bool elevation, int bit);      // the status pin the line reaches in its group
