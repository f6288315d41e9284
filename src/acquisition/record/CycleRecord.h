#pragma once

#include "CycleValues.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>

// One cycle as the window showed it, numbered in the record, with the wiggle test's marks: what
// the record gives back of a cycle. FreshWaitMs is not kept: no reader of the record needs it,
// and it reads 0 here.
struct CycleEntry : ShownCycle {
    CycleEntry() = default;
    explicit CycleEntry(const ShownCycle& shown) : ShownCycle(shown) {}

    std::uint64_t serial = 0; // counts the cycles recorded since the program started
    // The wiggle test started or stopped before this cycle (its glitches are in GlitchLines).
    bool wiggleStart = false;
    bool wiggleStop = false;
};

// What the record keeps of a cycle: the lines' levels as read, how they were decoded, when and
// which cycle, the glitch lines and the wiggle test's marks. The Gray and binary values and the
// angle texts are decoded again from these when asked for (CycleRecord::Shown), so an entry
// is 40 bytes where the whole shown cycle is 96. Its serial is its place in the record.
class RecordedCycle {
public:
    RecordedCycle() = default;
    explicit RecordedCycle(const CycleEntry& entry);

    std::chrono::steady_clock::time_point CycleTime;
    std::uint64_t Cycle = 0;
    std::uint32_t GlitchLines = 0;
    GroupValues Groups;
    DecodeSettings Settings;

    CodeModes Modes() const;
    bool WiggleStart() const { return (flags_ & WiggleStartFlag) != 0; }
    bool WiggleStop() const { return (flags_ & WiggleStopFlag) != 0; }

    // The group values are power-of-two weighted, so their sum carries every line's level.
    std::uint16_t AzWord() const { return Groups.AzWord(); }
    std::uint16_t ElWord() const { return Groups.ElWord(); }
    std::uint16_t Word(bool elevation) const { return Groups.Word(elevation); }

private:
    friend class CycleRecord;
    // The four code flags, the wiggle marks, and per axis whether its shown values are kept
    // beside the entry rather than decoded again.
    enum : std::uint8_t {
        AzGrayFlag = 1,
        AzBinFlag = 2,
        ElGrayFlag = 4,
        ElBinFlag = 8,
        WiggleStartFlag = 16,
        WiggleStopFlag = 32,
        AzKeptFlag = 64,
        ElKeptFlag = 128,
    };
    static std::uint8_t KeptFlag(bool elevation) { return elevation ? ElKeptFlag : AzKeptFlag; }
    std::uint8_t flags_ = 0;
};

// The cycles of the last 60 minutes, oldest first. Appending is all it does per cycle.
class CycleRecord {
public:
    static constexpr std::chrono::minutes Span{60};
    // A cycle takes at least 270 ms, so 60 minutes hold at most 13334; the bound only guards
    // against a clock that stands still.
    static constexpr std::size_t MaximumEntries = 16384;

    void Append(const ShownCycle& shown);
    // The entry's serial is the record's to give.
    void Append(const CycleEntry& entry);

    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const RecordedCycle& operator[](std::size_t i) const { return entries_[i]; }
    const RecordedCycle& Back() const { return entries_.back(); }
    std::uint64_t FirstSerial() const { return next_ - entries_.size(); }
    std::uint64_t NextSerial() const { return next_; }
    // The entry with that serial, or null when it has left the record or is still to come.
    const RecordedCycle* Find(std::uint64_t serial) const;

    // Entry i as the window showed it. Decoding it again makes both angle texts, most of the
    // cost; readers of the positions alone leave them out (empty).
    CycleEntry Shown(std::size_t i) const { return ShownAt(i, true); }
    CycleEntry ShownWithoutTexts(std::size_t i) const { return ShownAt(i, false); }

private:
    // An axis's shown values where decoding them again would not give them back: an axis
    // decoded in neither code shows what an earlier cycle left, and a log read from disk or a
    // test may show any values. Kept from the entry with that serial on, for every later entry
    // that has the axis's kept flag, until the next one.
    struct KeptAxis {
        std::uint64_t serial = 0;
        std::int32_t gray = 0, bin = 0;
        ShortText text;
        bool operator==(const KeptAxis& other) const {
            return gray == other.gray && bin == other.bin && text == other.text;
        }
    };

    CycleEntry ShownAt(std::size_t i, bool texts) const;
    void KeepWhatDoesNotDecode(RecordedCycle& kept, const CycleEntry& shown);
    const KeptAxis& KeptFor(bool elevation, std::uint64_t serial) const;

    std::deque<RecordedCycle> entries_;
    std::array<std::deque<KeptAxis>, 2> kept_; // azimuth, elevation
    std::uint64_t next_ = 0;
};
