#include "ScanCycle.h"

#include "Decode.h"
#include "LptKomponente.h"

#include <optional>

namespace {

void SelectMultiplexer(TLptComp& lpt, std::uint8_t control) {
    lpt.SetWriteReg2(control);
    lpt.SetWriteReg0(0);
}

static_assert(PinOrder == std::array{11, 10, 12, 13, 15});

// The five lines of the selected group, in PinOrder, as "active" (electrically low). Busy
// (pin 11) is inverted by the port hardware: its line is low when Pin11 is False. The other
// flags are True while their line is low.
std::array<bool, LinesPerGroup> ActiveLines(const StatusRead& read) {
    return {!read.Pin11(), read.Pin10(), read.Pin12(), read.Pin13(), read.Pin15()};
}

// The latest read once the settle time is over, if it began FreshReadAfter after the select;
// otherwise waits for one. Gives up when the wait reaches its limit, when the worker is asked
// to stop, and at once when a port operation failed since just before the select: the flags
// may then still hold another group's lines.
std::optional<StatusRead> FreshRead(const ScanContext& c, const ReadMark& select,
                                    std::uint64_t failuresBefore) {
    unsigned waited = 0;
    std::optional<StatusRead> fresh;
    while (c.lpt.FailureTotal() == failuresBefore) {
        const StatusRead read = c.lpt.LatestRead();
        if (read.BeganAfter(select, FreshReadAfter)) {
            fresh = read;
            break;
        }
        if (waited >= FreshReadLimitMs || c.stopRequested()) {
            break;
        }
        c.freshReadStep(FreshReadStepMs);
        waited += FreshReadStepMs;
    }
    c.values.FreshWaitMs += waited;
    return fresh;
}

// The status bit each line of a group reaches, in PinOrder.
constexpr std::array<std::uint8_t, LinesPerGroup> StatusBits{0x80, 0x40, 0x20, 0x10, 0x08};

// The group's lines that changed within its window, as bits in the indicators' order.
std::uint32_t GlitchLinesOf(const WiringGroup& group, std::uint8_t changedBits) {
    std::uint32_t lines = 0;
    for (std::size_t k = 0; k < StatusBits.size(); ++k) {
        if (changedBits & StatusBits[k]) {
            const int bit = group.axisBits[k];
            lines |= std::uint32_t{1} << (group.elevation ? AzimuthLineCount + bit : bit);
        }
    }
    return lines;
}

} // namespace

std::optional<StatusRead> SampleGroup(const ScanContext& c, const ScanGroup& group) {
    const std::uint64_t failuresBefore = c.lpt.FailureTotal();
    SelectMultiplexer(c.lpt, group.wiring.select);
    const ReadMark select = c.lpt.Mark();
    c.lpt.OpenWatch(select.micros + static_cast<std::uint32_t>(
                                        std::chrono::microseconds(GlitchWatchAfter).count()));
    c.sleep(GroupSettleMs);
    const std::optional<StatusRead> read = FreshRead(c, select, failuresBefore);
    c.values.GlitchLines |= GlitchLinesOf(group.wiring, c.lpt.CloseWatch());
    if (!read) {
        return std::nullopt;
    }
    const auto active = ActiveLines(*read);
    std::uint16_t& raw = c.values.Groups.words[group.index];
    std::uint16_t& bcd = c.values.*group.bcd;
    TakenLines taken;
    for (std::size_t line = 0; line < active.size(); ++line) {
        const auto bit = static_cast<std::size_t>(group.wiring.axisBits[line]);
        if (active[line]) {
            raw = static_cast<std::uint16_t>(raw + RawWeights[bit]);
            bcd = static_cast<std::uint16_t>(bcd + BcdWeights[bit]);
        }
        taken.indicators[line] = IndicatorNumber(group.wiring.elevation, static_cast<int>(bit));
        taken.active[line] = active[line];
    }
    c.sink.GroupTaken(taken);
    return read;
}

void ScanCycle(const ScanContext& c) {
    TEncValues& v = c.values;
    ++v.Cycle;
    v.FreshWaitMs = 0;
    v.GlitchLines = 0;
    v.Groups = {};
    v.AzLBBcd = v.AzMBBcd = v.AzHBBcd = v.ElLBBcd = v.ElHBBcd = 0;
    const std::uint64_t failuresBefore = c.lpt.FailureTotal();

    SelectMultiplexer(c.lpt, OpenCycleControl);
    const ReadMark latch = c.lpt.Mark();
    c.sleep(LatchSettleMs);
    bool fresh = true;
    std::uint32_t lastReadMicros = latch.micros;
    for (const ScanGroup& group : LineGroups) {
        const std::optional<StatusRead> read = SampleGroup(c, group);
        fresh = read.has_value() && fresh;
        if (read) {
            lastReadMicros = read->startMicros;
        }
    }
    SelectMultiplexer(c.lpt, CloseCycleControl);
    if (!fresh || c.lpt.FailureTotal() != failuresBefore) {
        return; // stale: a group got no fresh read, or the port failed
    }
    // Both are the port component's clock in microseconds, modulo 2^32: the difference is
    // exact for spans up to an hour.
    const std::chrono::microseconds span(lastReadMicros - latch.micros);
    if (span > ReadSpanLimit) {
        ++v.SpreadCycles;
        return;
    }

    const CodeModes modes = c.modes.Load();
    const DecodeSettings used = DecodeAxis(v, modes, c.grayDecTab);
    ShownCycle shown = ShownValuesOf(v, modes, used);
    shown.CycleTime = c.clock();
    c.sink.CycleDone(shown);
}
