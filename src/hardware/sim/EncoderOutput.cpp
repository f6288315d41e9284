/*
 * Turns a position into the word an absolute encoder puts out, and finds the excess that centres
 * an even step count in a power of two.
 */
#include "EncoderOutput.h"

std::uint16_t EncoderOutput(EncoderCode code, int position, int lines) {
    const unsigned mask = (1u << lines) - 1;
    const auto p = static_cast<unsigned>(position);
    if (code == EncoderCode::Gray) {
        return static_cast<std::uint16_t>((p ^ (p >> 1)) & mask);
    }
    unsigned word = 0;
    unsigned rest = p;
    // Position 359 gives 9, then 5 << 4, then 3 << 8: 0x359.
    for (int shift = 0; shift < lines; shift += 4) {
        word |= (rest % 10) << shift;
        rest /= 10;
    }
    return static_cast<std::uint16_t>(word & mask);
}

std::optional<int> SymmetricExcess(int stepsPerTurn) {
    if (stepsPerTurn < 1 || stepsPerTurn % 2 != 0) {
        return std::nullopt;
    }
    int power = 1;
    while (power < stepsPerTurn) {
        power *= 2;
    }
    return (power - stepsPerTurn) / 2;
}
