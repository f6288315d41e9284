/*
 * Packs the code flags into one byte and back, and copies a cycle's values out for hand-over.
 */
#include "EncValues.h"

TEncValues EncValues;
AtomicCodeModes ModeFlags;

std::uint8_t AtomicCodeModes::Pack(const CodeModes& m) {
    return static_cast<std::uint8_t>((m.AzGray ? 1 : 0) | (m.AzBin ? 2 : 0) | (m.ElGray ? 4 : 0) |
                                     (m.ElBin ? 8 : 0));
}

// Bits must match Pack's: 9 (1 + 8) gives AzGray and ElBin.
CodeModes AtomicCodeModes::Unpack(std::uint8_t bits) {
    return CodeModes{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

ShownCycle ShownValuesOf(const TEncValues& v, const CodeModes& modes,
                         const DecodeSettings& settings) {
    ShownCycle s;
    // Assigns the CycleValues part alone; CycleTime is left for the caller to set.
    static_cast<CycleValues&>(s) = v;
    s.Modes = modes;
    s.Settings = settings;
    return s;
}
