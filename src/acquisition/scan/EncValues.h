#pragma once

#include "ShortText.h"

#include <atomic>
#include <chrono>
#include <cstdint>

// What one cycle measured and decoded that the window shows and the line check records. The
// program-wide record (TEncValues), the copy handed to the window (TShownValues) and the line
// check's entry (CycleEntry) each are one of these plus what only they need, so a cycle's values
// travel from the worker to the record by whole copies of this part, never field by field.
struct TCycleValues {
    // Group values with power-of-two weights (azimuth 15 bits, elevation 10 bits).
    std::uint16_t AzLB = 0, AzMB = 0, AzHB = 0;
    std::uint16_t ElLB = 0, ElHB = 0;

    std::int32_t AzGray = 0, ElGray = 0;
    std::int32_t AzBin = 0, ElBin = 0;
    TShortText AzDegStr, ElDegStr; // as the window shows them

    // The number of the cycle, counted from 1 over every cycle begun, stale ones included.
    std::uint64_t Cycle = 0;
    // How long the cycle's groups waited for fresh status reads beyond their settle times, as
    // the number of 1 ms steps (0 while the UI thread polls as it should).
    std::uint32_t FreshWaitMs = 0;
    // The lines the port poll saw change within their group's window after the lines had
    // settled: a glitch shorter than a cycle. Bit i is line i in the indicators' order (0..14
    // L0..L14, 15..24 L50..L59).
    std::uint32_t GlitchLines = 0;
    // Cycles given up so far because their reads lay further apart than the scan allows (the
    // PC stalled while they were read): gaps like stale cycles. Counted by the worker.
    std::uint32_t SpreadCycles = 0;
};

// The program-wide measurement record. The measured and decoded fields are written by the scan
// worker only; the window sees them only through the copy handed over after each cycle
// (TShownValues). The four settings are written by the UI thread when a field is left and read
// by the worker, so each is a single 16-bit atomic; the worker also clears an excess in BCD mode.
struct TEncValues : TCycleValues {
    // The same lines as the group values, with BCD weights.
    std::uint16_t AzLBBcd = 0, AzMBBcd = 0, AzHBBcd = 0;
    std::uint16_t ElLBBcd = 0, ElHBBcd = 0;

    double AzDeg = 0.0, ElDeg = 0.0;

    std::atomic<std::uint16_t> AzPuls{0}, ElPuls{0};
    std::atomic<std::uint16_t> AzExcess{0}, ElExcess{0};
};

// The code each axis is decoded in: its "Gray" box, its "Bin" box, or neither.
struct TCodeModes {
    bool AzGray = false, AzBin = false;
    bool ElGray = false, ElBin = false;
    bool operator==(const TCodeModes&) const = default;
};

// The four code flags mirrored by the UI thread from the window's boxes and read by the worker.
// They travel as one atomic value, written once per change and read once per cycle, so a cycle
// that meets a switch from one code to the other sees either the old pair or the new one, never
// both codes of an axis at once.
class TModeFlags {
public:
    void Store(const TCodeModes& modes) { bits_.store(Pack(modes)); }
    TCodeModes Load() const { return Unpack(bits_.load()); }

private:
    static std::uint8_t Pack(const TCodeModes& m);
    static TCodeModes Unpack(std::uint8_t bits);
    std::atomic<std::uint8_t> bits_{0};
};

// The settings a cycle was decoded with, each read once from the record in that cycle. An axis
// decoded in BCD uses no excess (0).
struct TDecodeSettings {
    std::uint16_t AzPuls = 0, ElPuls = 0;
    std::uint16_t AzExcess = 0, ElExcess = 0;
};

// What the window shows of a cycle, copied out of the record so the next cycle may zero it. Its
// Cycle is the cycle's number: stale cycles are never handed over, so they show as a gap; a
// FreshWaitMs above 0 marks a late cycle.
struct TShownValues : TCycleValues {
    TCodeModes Modes;         // the code flags this cycle was decoded with
    TDecodeSettings Settings; // the pulses and excess values it was decoded with
    std::chrono::steady_clock::time_point CycleTime; // when its values were complete
};

TShownValues ShownValuesOf(const TEncValues& values, const TCodeModes& modes,
                           const TDecodeSettings& settings);

// The program's one record and mode flags.
extern TEncValues EncValues;
extern TModeFlags ModeFlags;
