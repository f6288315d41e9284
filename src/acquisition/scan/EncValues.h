#pragma once

#include "CycleValues.h"

#include <atomic>
#include <cstdint>

// The program-wide measurement record. The measured and decoded fields are written by the scan
// worker only; the window sees them only through the copy handed over after each cycle
// (ShownCycle). The four settings are written by the UI thread when a field is left and read by
// the worker, so each is a single 16-bit atomic; the worker also clears an excess in BCD mode.
struct TEncValues : CycleValues {
    // The same lines as the group values, with BCD weights.
    std::uint16_t AzLBBcd = 0, AzMBBcd = 0, AzHBBcd = 0;
    std::uint16_t ElLBBcd = 0, ElHBBcd = 0;

    double AzDeg = 0.0, ElDeg = 0.0;

    std::atomic<std::uint16_t> AzPuls{0}, ElPuls{0};
    std::atomic<std::uint16_t> AzExcess{0}, ElExcess{0};
};

// The four code flags mirrored by the UI thread from the window's boxes and read by the worker.
// They travel as one atomic value, written once per change and read once per cycle, so a cycle
// that meets a switch from one code to the other sees either the old pair or the new one, never
// both codes of an axis at once.
class AtomicCodeModes {
public:
    void Store(const CodeModes& modes) { bits_.store(Pack(modes)); }
    CodeModes Load() const { return Unpack(bits_.load()); }

private:
    static std::uint8_t Pack(const CodeModes& m);
    static CodeModes Unpack(std::uint8_t bits);
    std::atomic<std::uint8_t> bits_{0};
};

ShownCycle ShownValuesOf(const TEncValues& values, const CodeModes& modes,
                         const DecodeSettings& settings);

// The program's one record and mode flags: the classic window and scan use them, and nothing
// else does.
extern TEncValues EncValues;
extern AtomicCodeModes ModeFlags;
