#pragma once

#include "AxisSetup.h"
#include "CycleValues.h"

#include <cstdint>

// The decoding of a cycle's values for everything that is not the classic scan itself: the one
// place new code takes positions, angles and angle texts from. It decodes as the scan's own
// decode does (with the program's Gray tables), without those tables.

inline constexpr int GrayCodeCount = 32768; // 15-bit codes

// The 15-bit Gray code of a position (GrayTab[position]) and the position of a code
// (GrayDecTab[code]): the encoder steps from one position to the next by flipping one bit.
constexpr std::uint16_t GrayCodeOf(unsigned position) {
    position &= GrayCodeCount - 1u;
    return static_cast<std::uint16_t>(position ^ (position >> 1));
}
constexpr std::uint16_t PositionOfGray(unsigned code) {
    code &= GrayCodeCount - 1u;
    for (unsigned shift = 1; shift < 16; shift <<= 1) {
        code ^= code >> shift;
    }
    return static_cast<std::uint16_t>(code);
}

// (360 / pulses) x (position - excess), the quotient in extended precision. With 0 pulses the
// angle is undefined and the result is a quiet NaN (no division is made).
double AngleOf(std::uint16_t pulses, std::int32_t positionMinusExcess);

// One axis word decoded as the scan decodes it in its setup's code: in Gray the word is the Gray
// value and its position less the excess gives the angle; in BCD the digits' sum is the position
// and the Gray value 0; an axis in neither code gets what a fresh record holds (0, 0, 0 degrees).
struct DecodedAxis {
    std::int32_t gray = 0;
    std::int32_t bin = 0;
    double angle = 0.0;
};
DecodedAxis DecodeAxisWord(const AxisSetup& setup, std::uint16_t word);

// A shown cycle decoded again from its group values with the code modes and settings it was
// decoded with: fills its Gray and binary values and, with `texts`, its angle texts, as the scan
// made them. An axis decoded in neither code gets what a fresh record holds (0, 0 and the text
// of 0 degrees), where the scan shows what an earlier cycle left.
void DecodeAgain(CycleValues& cycle, const CodeModes& modes, const DecodeSettings& settings,
                 bool texts);
