#include "Decode.h"

#include "AngleText.h"
#include "EncoderWiring.h"

#include <limits>

double AngleOf(std::uint16_t pulses, std::int32_t positionMinusExcess) {
    if (pulses == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const long double degreesPerStep = 360.0L / static_cast<long double>(pulses);
    return static_cast<double>(degreesPerStep * static_cast<long double>(positionMinusExcess));
}

TDecodeSettings DecodeAxis(TEncValues& v, const TCodeModes& modes, const TGrayTable& grayDecTab) {
    const TDecodeSettings used = DecodePositions(v, modes, grayDecTab);
    MakeAngleTexts(v);
    return used;
}

TDecodeSettings DecodePositions(TEncValues& v, const TCodeModes& modes,
                                const TGrayTable& grayDecTab) {
    // Each setting is read once per cycle: the UI thread may change it at any moment, and the
    // hand-over reports the values this cycle was decoded with.
    TDecodeSettings used{v.AzPuls.load(), v.ElPuls.load(), v.AzExcess.load(), v.ElExcess.load()};
    if (modes.AzGray) {
        v.AzGray = v.AzLB + v.AzMB + v.AzHB;
        v.AzBin = grayDecTab[static_cast<std::size_t>(v.AzGray)];
        v.AzDeg = AngleOf(used.AzPuls, v.AzBin - static_cast<std::int32_t>(used.AzExcess));
    }
    if (modes.ElGray) {
        v.ElGray = v.ElLB + v.ElHB;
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
    return used;
}

void MakeAngleTexts(TEncValues& v) {
    v.AzDegStr = AngleText(v.AzDeg);
    v.ElDegStr = AngleText(v.ElDeg);
}

void DecodeAgain(TCycleValues& cycle, const TCodeModes& modes, const TDecodeSettings& settings,
                 const TGrayTable& grayDecTab, bool texts) {
    TEncValues v;
    v.AzLB = cycle.AzLB;
    v.AzMB = cycle.AzMB;
    v.AzHB = cycle.AzHB;
    v.ElLB = cycle.ElLB;
    v.ElHB = cycle.ElHB;
    v.AzLBBcd = BcdValueOf(cycle.AzLB);
    v.AzMBBcd = BcdValueOf(cycle.AzMB);
    v.AzHBBcd = BcdValueOf(cycle.AzHB);
    v.ElLBBcd = BcdValueOf(cycle.ElLB);
    v.ElHBBcd = BcdValueOf(cycle.ElHB);
    v.AzPuls.store(settings.AzPuls);
    v.ElPuls.store(settings.ElPuls);
    v.AzExcess.store(settings.AzExcess);
    v.ElExcess.store(settings.ElExcess);
    DecodePositions(v, modes, grayDecTab);
    cycle.AzGray = v.AzGray;
    cycle.ElGray = v.ElGray;
    cycle.AzBin = v.AzBin;
    cycle.ElBin = v.ElBin;
    if (texts) {
        MakeAngleTexts(v);
        cycle.AzDegStr = v.AzDegStr;
        cycle.ElDegStr = v.ElDegStr;
    }
}
