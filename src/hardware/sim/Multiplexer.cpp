/*
 * Works out the status byte in steps that keep no state: SeenSelect applies a broken select line
 * to the control value, RoutedGroup looks up the group, and StatusOf turns the encoder outputs and
 * line faults into levels. GroupFloats tells the caller beforehand whether StatusOf will use its
 * noise.
 */
#include "Multiplexer.h"

std::uint8_t SeenSelect(std::uint8_t control, const MultiplexerFaults& faults) {
    if (faults.brokenSelectBit < 0) {
        return control;
    }
    // With bit 0 held at 1, a written 2 is seen as 3, the latch select.
    const auto bit = static_cast<std::uint8_t>(1u << faults.brokenSelectBit);
    return static_cast<std::uint8_t>(faults.brokenSelectLevel ? control | bit : control & ~bit);
}

int RoutedGroup(std::uint8_t seenSelect) {
    for (std::size_t g = 0; g < MultiplexerGroups.size(); ++g) {
        // The whole byte is compared, so a value above 7 routes nothing.
        if (MultiplexerGroups[g].select == seenSelect) {
            return static_cast<int>(g);
        }
    }
    return -1;
}

namespace {

bool LineIsLow(int index, std::uint32_t outputs, const RigFaults& faults, std::uint64_t noise) {
    const LineFault& fault = faults.lines[static_cast<std::size_t>(index)];
    switch (fault.kind) {
    case LineFaultKind::StuckActive:
        return true;
    case LineFaultKind::StuckInactive:
        return false;
    case LineFaultKind::Floating:
        return (noise >> index) & 1u;
    case LineFaultKind::Swapped:
        // Only the output bit is taken from the partner; its own fault is not looked up, so a pair
        // cannot loop.
        if (const int partner = RigLineIndex(fault.partner); partner >= 0) {
            index = partner;
        }
        break;
    case LineFaultKind::None:
        break;
    }
    return (outputs >> index) & 1u;
}

} // namespace

std::uint8_t StatusOf(int routedGroup, std::uint32_t outputs, const RigFaults& faults,
                      std::uint64_t noise) {
    unsigned levels = 0x1F; // all five lines high
    if (routedGroup >= 0 && !faults.multiplexer.unplugged) {
        levels = 0;
        for (int k = 0; k < 5; ++k) {
            if (!LineIsLow(routedGroup * 5 + k, outputs, faults, noise)) {
                levels |= 1u << k;
            }
        }
    }
    const unsigned status = 0x07 | ((levels & 0x0F) << 3) | ((~levels & 0x10) << 3);
    return static_cast<std::uint8_t>(status);
}

bool GroupFloats(int routedGroup, const RigFaults& faults) {
    if (routedGroup < 0) {
        return false;
    }
    for (int k = 0; k < 5; ++k) {
        if (faults.lines[static_cast<std::size_t>(routedGroup * 5 + k)].kind ==
            LineFaultKind::Floating) {
            return true;
        }
    }
    return false;
}
