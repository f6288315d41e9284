#pragma once

#include "EncValues.h"
#include "GrayTables.h"

// Turns the group values of a finished cycle into positions, angles and angle texts, per axis
// in the code given by modes (Gray, BCD, or neither: the axis keeps its decoded values).
// Both angle texts are made again every cycle. Returns the settings it decoded with. Runs on the
// scan worker.
TDecodeSettings DecodeAxis(TEncValues& values, const TCodeModes& modes,
                           const TGrayTable& grayDecTab);

// The first step of DecodeAxis: positions and angles, without the angle texts.
TDecodeSettings DecodePositions(TEncValues& values, const TCodeModes& modes,
                                const TGrayTable& grayDecTab);
// The second step: both angle texts from the angles.
void MakeAngleTexts(TEncValues& values);

// A shown cycle decoded again by the two steps above, from its group values with the code modes
// and settings it was decoded with: fills its Gray and binary values and, with `texts`, its
// angle texts, as the scan made them. An axis decoded in neither code gets what a fresh record
// holds (0, 0 and the text of 0 degrees), where the scan shows what an earlier cycle left. Each
// axis's groups must add up to less than GrayCodeCount, as the scan's always do.
void DecodeAgain(TCycleValues& cycle, const TCodeModes& modes, const TDecodeSettings& settings,
                 const TGrayTable& grayDecTab, bool texts);

// (360 / pulses) x (position - excess), the quotient in extended precision. With 0 pulses the
// angle is undefined and the result is a quiet NaN (no division is made).
double AngleOf(std::uint16_t pulses, std::int32_t positionMinusExcess);
