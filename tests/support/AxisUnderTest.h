#pragma once

// An axis with its setup, as the line check's evidence tests build code tables for them.

#include "CodeTable.h"

#include <cstdint>

struct AxisUnderTest {
    bool elevation = false;
    AxisSetup setup;
};

inline AxisUnderTest AxisOf(bool elevation, AxisCode code, int pulses, int excess = 0) {
    return {elevation, AxisSetup{code, static_cast<std::uint16_t>(pulses),
                                 static_cast<std::uint16_t>(excess)}};
}

inline CodeTable TableOf(const AxisUnderTest& axis) {
    return CodeTable(axis.elevation, axis.setup);
}
