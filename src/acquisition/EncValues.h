#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The program-wide measurement record. The measured and decoded fields are written by the scan
// worker only; the window sees them only through the copy handed over after each cycle
// (TShownValues). The four settings are written by the UI thread when a field is left and read
// by the worker, so each is a single 16-bit atomic; the worker also clears an excess in BCD mode.
struct TEncValues {
    // Group values with power-of-two weights (azimuth 15 bits, elevation 10 bits).
    std::uint16_t AzLB = 0, AzMB = 0, AzHB = 0;
    std::uint16_t ElLB = 0, ElHB = 0;
    // The same lines with BCD weights.
    std::uint16_t AzLBBcd = 0, AzMBBcd = 0, AzHBBcd = 0;
    std::uint16_t ElLBBcd = 0, ElHBBcd = 0;

    std::int32_t AzGray = 0, ElGray = 0;
    std::int32_t AzBin = 0, ElBin = 0;
    double AzDeg = 0.0, ElDeg = 0.0;
    std::string AzDegStr, ElDegStr; // at most 5 single-byte characters

    std::atomic<std::uint16_t> AzPuls{0}, ElPuls{0};
    std::atomic<std::uint16_t> AzExcess{0}, ElExcess{0};
};

// The code each axis is decoded in, mirrored by the UI thread from the window's boxes.
struct TModeFlags {
    std::atomic<bool> AzGray{false}, AzBin{false};
    std::atomic<bool> ElGray{false}, ElBin{false};
};

// One consistent reading of the mode flags, taken once per cycle by the worker.
struct TCodeModes {
    bool AzGray = false, AzBin = false;
    bool ElGray = false, ElBin = false;
};

TCodeModes ReadModes(const TModeFlags& flags);

// What the window shows of a cycle, copied out of the record so the next cycle may zero it.
struct TShownValues {
    std::uint16_t AzLB = 0, AzMB = 0, AzHB = 0;
    std::uint16_t ElLB = 0, ElHB = 0;
    std::int32_t AzGray = 0, ElGray = 0;
    std::int32_t AzBin = 0, ElBin = 0;
    std::string AzDegStr, ElDegStr;
    bool AzGrayMode = false, ElGrayMode = false; // the Gray flags this cycle was decoded with
};

TShownValues ShownValuesOf(const TEncValues& values, const TCodeModes& modes);

// The program's one record and mode flags.
extern TEncValues EncValues;
extern TModeFlags ModeFlags;
