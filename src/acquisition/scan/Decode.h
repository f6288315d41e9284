#pragma once

#include "EncValues.h"
#include "GrayTables.h"

// Turns the group values of a finished cycle into positions, angles and angle texts, per axis
// in the code given by modes (Gray, BCD, or neither: the axis keeps its decoded values).
// Both angle texts are made again every cycle. Returns the settings it decoded with, as
// AxisSetupOf tells them (an excess only in Gray). Runs on the scan worker.
DecodeSettings DecodeAxis(TEncValues& values, const CodeModes& modes, const GrayTable& grayDecTab);

// The first step of DecodeAxis: positions and angles, without the angle texts.
DecodeSettings DecodePositions(TEncValues& values, const CodeModes& modes,
                               const GrayTable& grayDecTab);
// The second step: both angle texts from the angles.
void MakeAngleTexts(TEncValues& values);
