#include "EncValues.h"

TEncValues EncValues;
TModeFlags ModeFlags;

TCodeModes ReadModes(const TModeFlags& flags) {
    return TCodeModes{flags.AzGray.load(), flags.AzBin.load(), flags.ElGray.load(),
                      flags.ElBin.load()};
}

TShownValues ShownValuesOf(const TEncValues& v, const TCodeModes& modes) {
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
    s.AzGrayMode = modes.AzGray;
    s.ElGrayMode = modes.ElGray;
    return s;
}
