#pragma once

#include "CycleValues.h"

#include <cstdint>

// The code an axis is decoded in: its "Gray" box, its "Bin" box (BCD), or neither.
enum class AxisCode : std::uint8_t { None, Gray, Bcd };

const char* CodeName(AxisCode code); // "Gray", "BCD", "none"

// What the decoding of one axis rests on in a cycle: its code, its positions per turn and its
// excess. The one type for it wherever a cycle's setup is told: the decode's hand-over, the line
// check (for which a new setup starts its evidence again), the logs' rows and the report.
struct AxisSetup {
    AxisCode code = AxisCode::None;
    std::uint16_t pulses = 0; // positions per turn; 0: as many as the lines can carry
    // Gray only: the encoder puts out the code of position + excess, and the decode subtracts
    // it. The BCD decode uses none (the scan clears the setting), and an axis in neither code is
    // not decoded at all: both have excess 0.
    std::uint16_t excess = 0;
    bool operator==(const AxisSetup&) const = default;
};

// The window's setup at start, which a log that names no settings is read with.
inline constexpr AxisSetup SetupAtStart{AxisCode::Gray, 360, 0};

// The one rule from the code boxes and the settings to an axis's setup, as the scan's decode
// has it: the Bin box makes BCD (its decode runs last, so it wins should both boxes be ticked),
// else the Gray box makes Gray, else neither; the excess counts under Gray only.
AxisSetup AxisSetupOf(bool elevation, const CodeModes& modes, const DecodeSettings& settings);

// Back from the two axes' setups to the code flags and settings a cycle carries.
CodeModes ModesOf(const AxisSetup& az, const AxisSetup& el);
DecodeSettings SettingsOf(const AxisSetup& az, const AxisSetup& el);
