#pragma once

#include "EncValues.h"
#include "EncoderWiring.h"
#include "GrayTables.h"
#include "MilliSleep.h"
#include "MonotonicClock.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class TLptComp;
struct StatusRead;

// Where the scan cycle adds a group's active lines: the group as wired, its place among the
// record's group values, and its BCD field in the record.
struct ScanGroup {
    WiringGroup wiring;
    std::size_t index; // in GroupValues::words
    std::uint16_t TEncValues::*bcd;
};

inline constexpr std::array<ScanGroup, GroupCount> LineGroups{{
    {WiringGroups[0], 0, &TEncValues::AzLBBcd},
    {WiringGroups[1], 1, &TEncValues::AzMBBcd},
    {WiringGroups[2], 2, &TEncValues::AzHBBcd},
    {WiringGroups[3], 3, &TEncValues::ElLBBcd},
    {WiringGroups[4], 4, &TEncValues::ElHBBcd},
}};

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
// The glitch watch opens this long after a group's select: the multiplexer routes a group
// within microseconds, so its lines have long settled, and the watch still sees about 45 of
// the fifty reads the poll makes while the group is selected. It closes when the group's lines
// are taken; a line that read both high and low in between changed within the window.
inline constexpr std::chrono::milliseconds GlitchWatchAfter{5};
// When no such read has come by the end of the wait, the worker waits for one in steps of this
// length, at most FreshReadLimitMs; a group that gets none makes its cycle stale.
inline constexpr unsigned FreshReadStepMs = 1;
inline constexpr unsigned FreshReadLimitMs = 1000;
// The latch holds a cycle's position from the instant of its select, and the hand-over stamps
// the cycle when it ends: from the latch to the last group's read a cycle normally takes 270 ms
// (20 ms latch, five groups of 50 ms). A UI thread that holds up one group's fresh read for up
// to FreshReadLimitMs still gives a cycle of about 1.3 s. A cycle whose reads lay further apart
// than this was read across a stall of the whole PC (a suspend, a swap storm, a paused virtual
// machine) or across repeated stalls: the axes moved on while it was read, so its position
// belongs to no instant near its neighbours. It is given up like a stale cycle, a gap. At the
// speeds the line check judges (about 6 steps a second at 360 steps a turn) 1.5 s moves an
// axis less than a jump.
inline constexpr std::chrono::milliseconds ReadSpanLimit{1500};

// The number of the indicator that shows an axis bit (see ElevationIndicatorBase).
inline int IndicatorNumber(bool elevation, int axisBit) {
    return elevation ? ElevationIndicatorBase + axisBit : axisBit;
}

// A group's five lines as the scan took them, in the order taken: the indicator that shows each
// and whether it was active (low). The indicators of a group change together: the worker takes
// the five within microseconds of each other, so handing them over one by one would only cost
// the UI thread a wake-up per line.
struct TakenLines {
    std::array<int, LinesPerGroup> indicators{};
    std::array<bool, LinesPerGroup> active{};
    bool operator==(const TakenLines&) const = default;
};

// Where a cycle's results go; called on the scan worker, must not wait for the UI thread.
class ScanSink {
public:
    virtual ~ScanSink() = default;
    virtual void GroupTaken(const TakenLines& lines) = 0;
    virtual void CycleDone(const ShownCycle& shown) = 0;
};

struct ScanContext {
    TLptComp& lpt;
    TEncValues& values;
    const AtomicCodeModes& modes;
    const GrayTable& grayDecTab;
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
// got no fresh read, or a port operation failed during the cycle) and a spread one (its reads
// lay further apart than ReadSpanLimit, counted in the record's SpreadCycles) run to their
// release like any other but are neither decoded nor handed over; their numbers are used up all
// the same.
void ScanCycle(const ScanContext& context);
// Selects one group, waits, and adds its active lines into the record, telling each to the
// sink, and the lines that changed within its window into the record's GlitchLines. Returns the
// read it took the lines from, or nothing, taking no line, when no fresh read came (see
// FreshReadAfter) or a port operation failed since just before the select.
std::optional<StatusRead> SampleGroup(const ScanContext& context, const ScanGroup& group);
