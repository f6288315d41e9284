#pragma once

#include <array>
#include <cstdint>

inline constexpr int GrayCodeCount = 32768; // 15-bit codes

using TGrayTable = std::array<std::uint16_t, GrayCodeCount>;

// GrayTab[i] is the 15-bit Gray code of position i; GrayDecTab[g] the position of code g.
// Zero until built; built once on the UI thread before the scan worker starts, read-only after.
extern TGrayTable GrayTab;
extern TGrayTable GrayDecTab;

void BuildGrayTables(TGrayTable& codes, TGrayTable& inverse);
void BuildGrayTables(); // the program's tables

// For code that may use the program's tables before the main window's first activation has
// built them (the line check, run on its own in the tests): builds them if nothing has yet, and
// never writes them again once built, so a running scan worker is never read from under. The
// main window still builds them at its first activation. UI thread, as that build.
void EnsureGrayTables();
