#include "Decode.h"

#include "AngleText.h"
#include "AxisSetup.h"

DecodeSettings DecodeAxis(TEncValues& v, const CodeModes& modes, const GrayTable& grayDecTab) {
    const DecodeSettings used = DecodePositions(v, modes, grayDecTab);
    MakeAngleTexts(v);
    return used;
}

DecodeSettings DecodePositions(TEncValues& v, const CodeModes& modes, const GrayTable& grayDecTab) {
    // Each setting is read once per cycle: the UI thread may change it at any moment, and the
    // hand-over reports the values this cycle was decoded with.
    DecodeSettings used{v.AzPuls.load(), v.ElPuls.load(), v.AzExcess.load(), v.ElExcess.load()};
    if (modes.AzGray) {
        v.AzGray = v.Groups.AzLB() + v.Groups.AzMB() + v.Groups.AzHB();
        v.AzBin = grayDecTab[static_cast<std::size_t>(v.AzGray)];
        v.AzDeg = AngleOf(used.AzPuls, v.AzBin - static_cast<std::int32_t>(used.AzExcess));
    }
    if (modes.ElGray) {
        v.ElGray = v.Groups.ElLB() + v.Groups.ElHB();
        v.ElBin = grayDecTab[static_cast<std::size_t>(v.ElGray)];
        v.ElDeg = AngleOf(used.ElPuls, v.ElBin - static_cast<std::int32_t>(used.ElExcess));
    }
    if (modes.AzBin) {
        v.AzBin = v.AzLBBcd + v.AzMBBcd + v.AzHBBcd;
        v.AzGray = 0;
        v.AzExcess.store(0);
        used.AzExcess = 0;
        v.AzDeg = AngleOf(used.AzPuls, v.AzBin);
    }
    if (modes.ElBin) {
        v.ElBin = v.ElLBBcd + v.ElHBBcd;
        v.ElGray = 0;
        v.ElExcess.store(0);
        used.ElExcess = 0;
        v.ElDeg = AngleOf(used.ElPuls, v.ElBin);
    }
    // What the hand-over tells of the settings follows the one rule of an axis's setup.
    return SettingsOf(AxisSetupOf(false, modes, used), AxisSetupOf(true, modes, used));
}

void MakeAngleTexts(TEncValues& v) {
    v.AzDegStr = AngleText(v.AzDeg);
    v.ElDegStr = AngleText(v.ElDeg);
}
