#pragma once

#include "CycleDecoding.h"

#include <array>
#include <cstdint>

using GrayTable = std::array<std::uint16_t, GrayCodeCount>;

// GrayTab[i] is the 15-bit Gray code of position i; GrayDecTab[g] the position of code g.
// Zero until built; built once on the UI thread before the scan worker starts, read-only after.
// The classic scan decodes with them; everything else decodes with CycleDecoding.h, which
// gives the same without them.
extern GrayTable GrayTab;
extern GrayTable GrayDecTab;

void BuildGrayTables(GrayTable& codes, GrayTable& inverse);
void BuildGrayTables(); // the program's tables
