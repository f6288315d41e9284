#pragma once

#include <cstdint>

enum class EncoderCode { Gray, Bcd };

// The word an absolute encoder with the given number of output lines puts out for a position:
// reflected binary Gray code, or BCD digits (4 lines a decade, the top decade with what lines
// are left). Lines beyond the encoder's width are cut off.
std::uint16_t EncoderOutput(EncoderCode code, int position, int lines);
