#pragma once

#include "CodeTable.h"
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

// A cause that makes a rough record smooth, and how unevenly the record then runs: its
// reversals, plus for a pair across the axes those it adds to the other axis.
struct Candidate {
    Hypothesis h;
    int unevenness = 0;
};

// What the tests say about the record of one axis.
struct Explanation {
    enum class Kind {
        Smooth,    // nothing to explain: no jump, no invalid digit
        WrongCode, // it runs smooth in the other code
        Open,      // rough; the candidates make it smooth (none: nothing single does)
    };
    Kind kind = Kind::Smooth;
    std::vector<Candidate> candidates; // least uneven first
    // Lines whose freeing takes in some of the bad cycles but not all: with a line stuck, a
    // cycle that came late after a long pause can still jump by the motion itself.
    std::vector<int> reducingLines;
};

// Re-reads the record under every single cause at once: the other code, each used line taken
// as unknown, each pair of lines of an axis exchanged, each pair across the axes exchanged.
// Started only once a record turns rough, and fed from the start of the check on.
class HypothesisTests {
public:
    static constexpr int MinimumEvidence = 3; // rough cycles before a cause is named

    // A null table: that axis is not judged.
    HypothesisTests(const CodeTable* azimuth, const CodeTable* elevation, int jumpDivisor);

    void Feed(std::uint16_t azWord, std::uint16_t elWord);

    // identity: the record of each axis as read (the other axis's, for what a pair across the
    // axes does to it).
    Explanation Explain(bool elevation, const TrajectoryCounts& azimuth,
                        const TrajectoryCounts& elevationCounts) const;

private:
    struct Reading {
        Hypothesis h;
        Trajectory az, el;
    };
    const CodeTable* Table(bool elevation) const { return elevation ? el_ : az_; }

    const CodeTable* az_;
    const CodeTable* el_;
    int divisor_;
    std::unique_ptr<CodeTable> otherAz_, otherEl_;
    std::optional<Trajectory> otherAzPath_, otherElPath_;
    std::vector<FreedLinePath> freedAz_, freedEl_;
    std::vector<int> freedAzBits_, freedElBits_;
    std::vector<Reading> swaps_; // within an axis and across
};
