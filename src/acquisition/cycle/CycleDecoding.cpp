#include "CycleDecoding.h"

#include "AngleText.h"

#include <limits>

static_assert(GrayCodeOf(0) == 0 && GrayCodeOf(1) == 1 && GrayCodeOf(2) == 3 &&
              GrayCodeOf(32767) == 0x4000);
static_assert(PositionOfGray(GrayCodeOf(12345)) == 12345);

double AngleOf(std::uint16_t pulses, std::int32_t positionMinusExcess) {
    if (pulses == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const long double degreesPerStep = 360.0L / static_cast<long double>(pulses);
    return static_cast<double>(degreesPerStep * static_cast<long double>(positionMinusExcess));
}

DecodedAxis DecodeAxisWord(const AxisSetup& setup, std::uint16_t word) {
    DecodedAxis d;
    switch (setup.code) {
    case AxisCode::Gray:
        d.gray = word;
        d.bin = PositionOfGray(word);
        d.angle = AngleOf(setup.pulses, d.bin - static_cast<std::int32_t>(setup.excess));
        break;
    case AxisCode::Bcd:
        d.bin = BcdValueOf(word);
        d.angle = AngleOf(setup.pulses, d.bin);
        break;
    case AxisCode::None:
        break;
    }
    return d;
}

void DecodeAgain(CycleValues& cycle, const CodeModes& modes, const DecodeSettings& settings,
                 bool texts) {
    for (const bool elevation : {false, true}) {
        const DecodedAxis d =
            DecodeAxisWord(AxisSetupOf(elevation, modes, settings), cycle.Groups.Word(elevation));
        (elevation ? cycle.ElGray : cycle.AzGray) = d.gray;
        (elevation ? cycle.ElBin : cycle.AzBin) = d.bin;
        if (texts) {
            (elevation ? cycle.ElDegStr : cycle.AzDegStr) = AngleText(d.angle);
        }
    }
}
