#include "GrayTables.h"

#include <bit>

GrayTable GrayTab{};
GrayTable GrayDecTab{};

void BuildGrayTables(GrayTable& codes, GrayTable& inverse) {
    // Step from one position to the next the way the encoder does: flip exactly one bit, the
    // one at the lowest set bit of the new position.
    unsigned cells = 0;
    codes[0] = 0;
    for (unsigned i = 1; i < GrayCodeCount; ++i) {
        cells ^= 1u << std::countr_zero(i);
        codes[i] = static_cast<std::uint16_t>(cells);
    }
    for (unsigned i = 0; i < GrayCodeCount; ++i) {
        inverse[codes[i]] = static_cast<std::uint16_t>(i);
    }
}

void BuildGrayTables() {
    BuildGrayTables(GrayTab, GrayDecTab);
}
