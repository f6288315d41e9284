/*
 * Edits the fault table so that swaps stay symmetric: of two swapped lines, each names the other
 * as partner. SetLineFaultIn therefore dissolves old pairs through Unpair before it writes a new
 * fault.
 */
#include "RigFaults.h"

LineFault RigFaults::Line(int indicator) const {
    const int index = RigLineIndex(indicator);
    return index < 0 ? LineFault{} : lines[static_cast<std::size_t>(index)];
}

namespace {

// Frees the line's swap partner, if it has one.
void Unpair(RigFaults& faults, int index) {
    LineFault& fault = faults.lines[static_cast<std::size_t>(index)];
    if (fault.kind == LineFaultKind::Swapped) {
        const int partner = RigLineIndex(fault.partner);
        if (partner >= 0) {
            faults.lines[static_cast<std::size_t>(partner)] = {};
        }
    }
    fault = {};
}

} // namespace

bool SetLineFaultIn(RigFaults& faults, int indicator, LineFault fault) {
    const int index = RigLineIndex(indicator);
    if (index < 0) {
        return false;
    }
    if (fault.kind != LineFaultKind::Swapped) {
        Unpair(faults, index);
        // The partner given is dropped, so equal faults compare equal.
        faults.lines[static_cast<std::size_t>(index)] = {fault.kind, -1};
        return true;
    }
    // The partner is checked before the first Unpair, so a refused swap leaves the table
    // untouched.
    const int partner = RigLineIndex(fault.partner);
    if (partner < 0 || partner == index) {
        return false;
    }
    // Both lines leave their old pairs first: with 0-1 and 2-3 swapped, swapping 0 with 2 leaves 1
    // and 3 healthy.
    Unpair(faults, index);
    Unpair(faults, partner);
    faults.lines[static_cast<std::size_t>(index)] = {LineFaultKind::Swapped, fault.partner};
    faults.lines[static_cast<std::size_t>(partner)] = {LineFaultKind::Swapped, indicator};
    return true;
}

MultiplexerFaults Normalized(MultiplexerFaults faults) {
    if (faults.brokenSelectBit < 0 || faults.brokenSelectBit > 2 || faults.brokenSelectLevel < 0 ||
        faults.brokenSelectLevel > 1) {
        faults.brokenSelectBit = -1;
        faults.brokenSelectLevel = 0;
    }
    return faults;
}
