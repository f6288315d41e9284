#pragma once

#include <string>

// The angle as the display shows it: one decimal, halves rounded away from zero, a minus sign
// for negative values, right-aligned to at least 4 characters, cut to the first 5.
// A NaN or infinite angle (an axis with 0 pulses per turn) gives UndefinedAngleText.
std::string AngleText(double angle);

// The same before the cut to 5 characters.
std::string FullAngleText(double angle);

inline constexpr const char* UndefinedAngleText = "---.-";
