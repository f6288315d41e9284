#include "EncValues.h"

TEncValues EncValues;
TModeFlags ModeFlags;

std::uint8_t TModeFlags::Pack(const TCodeModes& m) {
    return static_cast<std::uint8_t>((m.AzGray ? 1 : 0) | (m.AzBin ? 2 : 0) | (m.ElGray ? 4 : 0) |
                                     (m.ElBin ? 8 : 0));
}

TCodeModes TModeFlags::Unpack(std::uint8_t bits) {
    return TCodeModes{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

TShownValues ShownValuesOf(const TEncValues& v, const TCodeModes& modes,
                           const TDecodeSettings& settings) {
    TShownValues s;
    s.AzLB = v.AzLB;
    s.AzMB = v.AzMB;
    s.AzHB = v.AzHB;
    s.ElLB = v.ElLB;
    s.ElHB = v.ElHB;
    s.AzGray = v.AzGray;
    s.ElGray = v.ElGray;
    s.AzBin = v.AzBin;
    s.ElBin = v.ElBin;
    s.AzDegStr = v.AzDegStr;
    s.ElDegStr = v.ElDegStr;
    s.Modes = modes;
    s.Settings = settings;
    s.Cycle = v.Cycle;
    s.FreshWaitMs = v.FreshWaitMs;
    return s;
}
