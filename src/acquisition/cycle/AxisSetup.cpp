#include "AxisSetup.h"

const char* CodeName(AxisCode code) {
    switch (code) {
    case AxisCode::Gray:
        return "Gray";
    case AxisCode::Bcd:
        return "BCD";
    case AxisCode::None:
        break;
    }
    return "none";
}

AxisSetup AxisSetupOf(bool elevation, const CodeModes& modes, const DecodeSettings& settings) {
    const bool gray = elevation ? modes.ElGray : modes.AzGray;
    const bool bcd = elevation ? modes.ElBin : modes.AzBin;
    AxisSetup s;
    s.code = bcd ? AxisCode::Bcd : gray ? AxisCode::Gray : AxisCode::None;
    s.pulses = elevation ? settings.ElPuls : settings.AzPuls;
    s.excess = s.code == AxisCode::Gray ? (elevation ? settings.ElExcess : settings.AzExcess) : 0;
    return s;
}

CodeModes ModesOf(const AxisSetup& az, const AxisSetup& el) {
    return CodeModes{az.code == AxisCode::Gray, az.code == AxisCode::Bcd, el.code == AxisCode::Gray,
                     el.code == AxisCode::Bcd};
}

DecodeSettings SettingsOf(const AxisSetup& az, const AxisSetup& el) {
    return DecodeSettings{az.pulses, el.pulses, az.excess, el.excess};
}
