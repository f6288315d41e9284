#pragma once

#include "CodeTable.h"
#include "SwapPath.h"
#include "Trajectory.h"

#include <memory>
#include <optional>
#include <vector>

// A single cause that would explain a rough record.
struct Hypothesis {
    enum class Kind { OtherCode, FreedLine, Swap, CrossSwap };
    Kind kind = Kind::OtherCode;
    bool elevation = false; // the axis (for CrossSwap: the axis of line a is azimuth)
    int a = 0;              // FreedLine: the line; Swap: the lower line; CrossSwap: azimuth line
    int b = 0;              // Swap: the higher line; CrossSwap: elevation line
    bool operator==(const Hypothesis&) const = default;
};

// A cause read over the record, and how the record then runs: its bad cycles, how often the
// cause switched on or off (a swap that began, ended or came and went), and how unevenly it runs:
// its reversals, plus for a pair across the axes those it adds to the other axis.
struct Candidate {
    Hypothesis h;
    int unevenness = 0;
    int switches = 0;
    int bad = 0;
};

// What the tests say about the record of one axis.
struct Explanation {
    enum class Kind {
        Smooth,    // nothing to explain: no jump, no invalid digit
        WrongCode, // it runs smooth in the other code
        Open,      // rough; the candidates make it smooth (none: nothing single does)
    };
    Kind kind = Kind::Smooth;
    std::vector<Candidate> candidates; // fewest switches first, then least uneven
    // Lines whose freeing takes in some of the bad cycles but not all: with a line stuck, a
    // cycle that came late after a long pause can still jump by the motion itself.
    std::vector<int> reducingLines;
    // Every single cause that takes in some of the bad cycles, whole or over stretches: the
    // pieces a rough record with several faults is explained from. Most taken in first.
    std::vector<Candidate> reducing;
    // Pairs of lines that, exchanged, take back most of the changes of direction of an axis
    // whose record has no bad cycle to explain: two low lines swapped run the position back
    // within each small block while the axis turns on.
    std::vector<Candidate> smoothing;
};

// Re-reads the record under every single cause at once: the other code, each used line taken
// as unknown, each pair of lines of an axis exchanged, each pair across the axes exchanged.
// Started only once a record turns rough, and fed from the start of the check on.
class HypothesisTests {
public:
    static constexpr int MinimumEvidence = 3; // rough cycles before a cause is named
    // A pair whose exchange takes back at least this many changes of direction, at least
    // SmoothingShare of them, and SmoothingPerSwitch for each switch it needs, runs the record
    // back within its blocks: a healthy motion's own reversals come back in every reading.
    static constexpr int SmoothingReversals = 6;
    static constexpr int SmoothingShare = 4;
    static constexpr int SmoothingPerSwitch = 4;

    // A null table: that axis is not judged.
    HypothesisTests(const CodeTable* azimuth, const CodeTable* elevation, int jumpDivisor);

    void Feed(std::uint16_t azWord, std::uint16_t elWord);
    // Cycles are missing before the next one: no reading measures a step across the gap.
    void Gap();

    // identity: the record of each axis as read (the other axis's, for what a pair across the
    // axes does to it).
    Explanation Explain(bool elevation, const TrajectoryCounts& azimuth,
                        const TrajectoryCounts& elevationCounts) const;

private:
    // A pair across the axes, read exchanged all along.
    struct Reading {
        Hypothesis h;
        Trajectory az, el;
    };
    // A pair of one axis, exchanged over the stretches where that runs smoother.
    struct SwapReading {
        Hypothesis h;
        SwapPath path;
    };
    const CodeTable* Table(bool elevation) const { return elevation ? el_ : az_; }

    const CodeTable* az_;
    const CodeTable* el_;
    int divisor_;
    std::unique_ptr<CodeTable> otherAz_, otherEl_;
    std::optional<Trajectory> otherAzPath_, otherElPath_;
    std::vector<FreedLinePath> freedAz_, freedEl_;
    std::vector<int> freedAzBits_, freedElBits_;
    std::vector<SwapReading> swaps_; // within an axis
    std::vector<Reading> crossSwaps_;
};
