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
    static_cast<TCycleValues&>(s) = v;
    s.Modes = modes;
    s.Settings = settings;
    return s;
}
