#include "ScanCycle.h"

#include "Decode.h"
#include "LptKomponente.h"

namespace {

void SelectMultiplexer(TLptComp& lpt, std::uint8_t control) {
    lpt.SetWriteReg2(control);
    lpt.SetWriteReg0(0);
}

// The five lines of the selected group, in the order pin 11, 10, 12, 13, 15, as "active"
// (electrically low). Busy (pin 11) is inverted by the port hardware: its line is low when
// Pin11 is False. The other flags are True while their line is low.
std::array<bool, 5> ActiveLines(const TLptComp& lpt) {
    return {!lpt.Pin11(), lpt.Pin10(), lpt.Pin12(), lpt.Pin13(), lpt.Pin15()};
}

} // namespace

std::uint16_t RawWeight(int axisBit) {
    return static_cast<std::uint16_t>(1u << axisBit);
}

std::uint16_t BcdWeight(int axisBit) {
    static constexpr std::uint16_t digitWeights[4] = {1, 2, 4, 8};
    static constexpr std::uint16_t decades[4] = {1, 10, 100, 1000};
    return static_cast<std::uint16_t>(digitWeights[axisBit % 4] * decades[axisBit / 4]);
}

void SampleGroup(const ScanContext& c, const TLineGroup& group) {
    SelectMultiplexer(c.lpt, group.controlValue);
    c.sleep(GroupSettleMs);
    const auto active = ActiveLines(c.lpt);
    std::uint16_t& raw = c.values.*group.raw;
    std::uint16_t& bcd = c.values.*group.bcd;
    for (std::size_t line = 0; line < active.size(); ++line) {
        const int bit = group.axisBits[line];
        if (active[line]) {
            raw = static_cast<std::uint16_t>(raw + RawWeight(bit));
            bcd = static_cast<std::uint16_t>(bcd + BcdWeight(bit));
        }
        c.sink.LineTaken(IndicatorNumber(group.elevation, bit), active[line]);
    }
}

void ScanCycle(const ScanContext& c) {
    TEncValues& v = c.values;
    v.AzLB = v.AzMB = v.AzHB = v.ElLB = v.ElHB = 0;
    v.AzLBBcd = v.AzMBBcd = v.AzHBBcd = v.ElLBBcd = v.ElHBBcd = 0;

    SelectMultiplexer(c.lpt, OpenCycleControl);
    c.sleep(LatchSettleMs);
    for (const TLineGroup& group : LineGroups) {
        SampleGroup(c, group);
    }
    SelectMultiplexer(c.lpt, CloseCycleControl);

    const TCodeModes modes = c.modes.Load();
    const TDecodeSettings used = DecodeAxis(v, modes, c.grayDecTab);
    TShownValues shown = ShownValuesOf(v, modes, used);
    shown.CycleTime = c.clock();
    c.sink.CycleDone(shown);
}
