#include "Decode.h"

#include "AngleText.h"

#include <limits>

double AngleOf(std::uint16_t pulses, std::int32_t positionMinusExcess) {
    if (pulses == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const long double degreesPerStep = 360.0L / static_cast<long double>(pulses);
    return static_cast<double>(degreesPerStep * static_cast<long double>(positionMinusExcess));
}

void DecodeAxis(TEncValues& v, const TCodeModes& modes, const TGrayTable& grayDecTab) {
    if (modes.AzGray) {
        v.AzGray = v.AzLB + v.AzMB + v.AzHB;
        v.AzBin = grayDecTab[static_cast<std::size_t>(v.AzGray)];
        v.AzDeg = AngleOf(v.AzPuls.load(), v.AzBin - static_cast<std::int32_t>(v.AzExcess.load()));
    }
    if (modes.ElGray) {
        v.ElGray = v.ElLB + v.ElHB;
        v.ElBin = grayDecTab[static_cast<std::size_t>(v.ElGray)];
        v.ElDeg = AngleOf(v.ElPuls.load(), v.ElBin - static_cast<std::int32_t>(v.ElExcess.load()));
    }
    if (modes.AzBin) {
        v.AzBin = v.AzLBBcd + v.AzMBBcd + v.AzHBBcd;
        v.AzGray = 0;
        v.AzExcess.store(0);
        v.AzDeg = AngleOf(v.AzPuls.load(), v.AzBin);
    }
    if (modes.ElBin) {
        v.ElBin = v.ElLBBcd + v.ElHBBcd;
        v.ElGray = 0;
        v.ElExcess.store(0);
        v.ElDeg = AngleOf(v.ElPuls.load(), v.ElBin);
    }
    v.AzDegStr = AngleText(v.AzDeg);
    v.ElDegStr = AngleText(v.ElDeg);
}
