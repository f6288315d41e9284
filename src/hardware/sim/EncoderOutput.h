#pragma once

#include <cstdint>
#include <optional>

enum class EncoderCode { Gray, Bcd };

enum class RigAxis { Azimuth, Elevation };

// Output lines of each axis's encoder: azimuth 15, elevation 10.
constexpr int EncoderLines(RigAxis axis) {
    return axis == RigAxis::Azimuth ? 15 : 10;
}

// The most steps per turn an encoder can tell apart on its lines: 2^lines in Gray code, and in
// BCD what the digits carry (azimuth 4 digits of which the top one has 3 lines: 0..7999;
// elevation 2 digits and a 2-line hundreds digit: 0..399).
// The rig's own figures, independent of the program's (see RigLines.h).
constexpr int MaxStepsPerTurn(RigAxis axis, EncoderCode code) {
    if (code == EncoderCode::Gray) {
        return 1 << EncoderLines(axis);
    }
    return axis == RigAxis::Azimuth ? 8000 : 400;
}

// The largest excess a Gray encoder can add: its lines' full range.
constexpr int MaxExcess(RigAxis axis) {
    return (1 << EncoderLines(axis)) - 1;
}

// The word an absolute encoder with the given number of output lines puts out for a position:
// reflected binary Gray code, or BCD digits (4 lines a decade, the top decade with what lines
// are left). Lines beyond the encoder's width are cut off.
std::uint16_t EncoderOutput(EncoderCode code, int position, int lines);

// The excess that makes a Gray encoder of N steps per turn symmetric inside the smallest power
// of two 2^k >= N: (2^k - N) / 2. Its codes then run from excess to 2^k - 1 - excess, and the
// step from the last position back to 0 changes one line only, like every other step.
// Only an even N has one.
std::optional<int> SymmetricExcess(int stepsPerTurn);
