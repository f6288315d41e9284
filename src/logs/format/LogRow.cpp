#include "LogRow.h"

namespace {

template <typename Row> auto& GroupOf(Row& row, int index) {
    switch (index) {
    case 0:
        return row.AzLB;
    case 1:
        return row.AzMB;
    case 2:
        return row.AzHB;
    case 3:
        return row.ElLB;
    default:
        return row.ElHB;
    }
}

} // namespace

std::uint16_t LogRow::Group(int index) const {
    return GroupOf(*this, index);
}

std::uint16_t& LogRow::Group(int index) {
    return GroupOf(*this, index);
}

LogAxis AxisOf(bool elevation, const TCodeModes& modes, const TDecodeSettings& settings) {
    LogAxis axis;
    const bool gray = elevation ? modes.ElGray : modes.AzGray;
    const bool bcd = elevation ? modes.ElBin : modes.AzBin;
    axis.code = gray ? LogCode::Gray : bcd ? LogCode::Bcd : LogCode::None;
    axis.pulses = elevation ? settings.ElPuls : settings.AzPuls;
    axis.excess = axis.code == LogCode::Bcd ? 0 : elevation ? settings.ElExcess : settings.AzExcess;
    return axis;
}

TCodeModes ModesOf(const LogRow& row) {
    return TCodeModes{row.az.code == LogCode::Gray, row.az.code == LogCode::Bcd,
                      row.el.code == LogCode::Gray, row.el.code == LogCode::Bcd};
}

TDecodeSettings SettingsOf(const LogRow& row) {
    return TDecodeSettings{row.az.pulses, row.el.pulses, row.az.excess, row.el.excess};
}
