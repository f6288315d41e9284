#pragma once

#include "EncValues.h"

#include <chrono>
#include <cstdint>
#include <deque>

// One cycle as the window showed it: the shown values, whole, numbered in the record.
struct CycleEntry : TShownValues {
    CycleEntry() = default;
    explicit CycleEntry(const TShownValues& shown) : TShownValues(shown) {}

    std::uint64_t serial = 0; // counts the cycles recorded since the program started
    // The wiggle test started or stopped before this cycle (its glitches are in GlitchLines).
    bool wiggleStart = false;
    bool wiggleStop = false;

    // The group values are power-of-two weighted, so their sum carries every line's level.
    std::uint16_t AzWord() const { return static_cast<std::uint16_t>(AzLB + AzMB + AzHB); }
    std::uint16_t ElWord() const { return static_cast<std::uint16_t>(ElLB + ElHB); }
    std::uint16_t Word(bool elevation) const { return elevation ? ElWord() : AzWord(); }
};

// The cycles of the last 60 minutes, oldest first. Appending is all it does per cycle.
class CycleRecord {
public:
    static constexpr std::chrono::minutes Span{60};
    // A cycle takes at least 270 ms, so 60 minutes hold at most 13334; the bound only guards
    // against a clock that stands still.
    static constexpr std::size_t MaximumEntries = 16384;

    void Append(const TShownValues& shown);
    void Append(CycleEntry entry);

    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const CycleEntry& operator[](std::size_t i) const { return entries_[i]; }
    const CycleEntry& Back() const { return entries_.back(); }
    std::uint64_t FirstSerial() const { return next_ - entries_.size(); }
    std::uint64_t NextSerial() const { return next_; }
    // The entry with that serial, or null when it has left the record or is still to come.
    const CycleEntry* Find(std::uint64_t serial) const;

private:
    std::deque<CycleEntry> entries_;
    std::uint64_t next_ = 0;
};
