#pragma once

// The scan's Gray tables, built once as the program builds its own but apart from the program's,
// for tests that hold a decoding against the scan's own.

#include "GrayTables.h"

struct ScanGrayTables {
    GrayTable codes{};
    GrayTable inverse{};
};

inline const ScanGrayTables& ScanTables() {
    static const ScanGrayTables tables = [] {
        ScanGrayTables t;
        BuildGrayTables(t.codes, t.inverse);
        return t;
    }();
    return tables;
}
