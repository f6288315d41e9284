#pragma once

#include "EncValues.h"
#include "GrayTables.h"

// Turns the group values of a finished cycle into positions, angles and angle texts, per axis
// in the code given by modes (Gray, BCD, or neither: the axis keeps its decoded values).
// Both angle texts are made again every cycle. Returns the settings it decoded with. Runs on the
// scan worker.
TDecodeSettings DecodeAxis(TEncValues& values, const TCodeModes& modes,
                           const TGrayTable& grayDecTab);

// (360 / pulses) x (position - excess), the quotient in extended precision. With 0 pulses the
// angle is undefined and the result is a quiet NaN (no division is made).
double AngleOf(std::uint16_t pulses, std::int32_t positionMinusExcess);
