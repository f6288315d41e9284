#pragma once

#include "EncValues.h"
#include "GrayTables.h"
#include "MilliSleep.h"
#include "MonotonicClock.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

class TLptComp;

// One line group of the multiplexer: its control (select) value, and for its five lines in the
// order pin 11, 10, 12, 13, 15 the axis bits they carry.
struct TLineGroup {
    std::uint8_t controlValue;
    bool elevation;
    std::uint16_t TEncValues::*raw;
    std::uint16_t TEncValues::*bcd;
    std::array<int, 5> axisBits; // pin 11, pin 10, pin 12, pin 13, pin 15
};

inline constexpr std::array<TLineGroup, 5> LineGroups{{
    {2, false, &TEncValues::AzLB, &TEncValues::AzLBBcd, {4, 3, 2, 1, 0}},      // "Az-LB"
    {1, false, &TEncValues::AzMB, &TEncValues::AzMBBcd, {9, 8, 7, 6, 5}},      // "Az-MB"
    {0, false, &TEncValues::AzHB, &TEncValues::AzHBBcd, {14, 13, 12, 11, 10}}, // "Az-HB"
    {7, true, &TEncValues::ElLB, &TEncValues::ElLBBcd, {4, 3, 2, 1, 0}},       // "El-LB"
    {6, true, &TEncValues::ElHB, &TEncValues::ElHBBcd, {9, 8, 7, 6, 5}},       // "El-HB"
}};

// Written before the first group so the encoders latch their position: all five groups of a
// cycle then come from one instant.
inline constexpr std::uint8_t OpenCycleControl = 3;
// Written after the last group; releases the latch.
inline constexpr std::uint8_t CloseCycleControl = 5;
// Time the encoders get to latch before the first group is selected.
inline constexpr unsigned LatchSettleMs = 20;
// After a select the multiplexer output settles and the UI thread's poll, which runs about once
// a millisecond, has taken the new status byte into the pin flags well before 50 ms.
inline constexpr unsigned GroupSettleMs = 50;

// Only the UI thread's poll reads the status register, and it may be busy for longer than a
// group's wait. A group therefore takes its lines only from a read that began at least this
// long after its select: the lines have long settled by then, and while the UI thread is idle
// the last read before the worker wakes is about 1 ms old, so the cycle keeps its timing.
inline constexpr std::chrono::milliseconds FreshReadAfter{40};
// When no such read has come by the end of the wait, the worker waits for one in steps of this
// length, at most FreshReadLimitMs; a group that gets none makes its cycle stale.
inline constexpr unsigned FreshReadStepMs = 1;
inline constexpr unsigned FreshReadLimitMs = 1000;

std::uint16_t RawWeight(int axisBit);
std::uint16_t BcdWeight(int axisBit);

// Indicator number as in the indicator names: bit i of azimuth is L<i>, of elevation L5<i>.
inline int IndicatorNumber(bool elevation, int axisBit) {
    return elevation ? 50 + axisBit : axisBit;
}

// Where a cycle's results go; called on the scan worker, must not wait for the UI thread.
class ScanSink {
public:
    virtual ~ScanSink() = default;
    virtual void LineTaken(int indicator, bool active) = 0;
    virtual void CycleDone(const TShownValues& shown) = 0;
};

struct ScanContext {
    TLptComp& lpt;
    TEncValues& values;
    const TModeFlags& modes;
    const TGrayTable& grayDecTab;
    MilliSleep sleep; // the latch's and the groups' settle times
    ScanSink& sink;
    // Stamps each cycle's hand-over; tests give the virtual clock their waits advance.
    MonotonicClock clock = RealMonotonicClock;
    // One step of the wait for a fresh read (FreshReadStepMs).
    MilliSleep freshReadStep = RealMilliSleep;
    // Ends a wait for a fresh read at once: the UI thread, which would poll, is waiting for the
    // worker to stop.
    std::function<bool()> stopRequested = [] { return false; };
};

// One full cycle: latch, the five groups, release, decode, hand-over. A stale cycle (a group
// got no fresh read, or a port operation failed during the cycle) runs to its release like any
// other but is neither decoded nor handed over; its number is used up all the same.
void ScanCycle(const ScanContext& context);
// Selects one group, waits, and adds its active lines into the record, telling each to the
// sink. Returns false, taking no line, when no fresh read came (see FreshReadAfter) or a port
// operation failed since just before the select.
bool SampleGroup(const ScanContext& context, const TLineGroup& group);
