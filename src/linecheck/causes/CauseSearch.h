#pragma once

#include "CauseSetReading.h"
#include "CodeTable.h"
#include "Hypotheses.h"
#include "LineRules.h"
#include "Trajectory.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One cycle of a segment as the readings of causes take it.
struct CycleWords {
    std::uint16_t az = 0, el = 0;
    std::chrono::steady_clock::time_point time;
    bool gapBefore = false; // cycles are missing before it
};

// The causes named on one axis, and the search for more. A cause is named when the record
// supports it on its own: a line stuck by its own evidence, or a cause that explains the
// jumps. Once named it stays named for the segment, whatever a second fault does to the record
// later: a repaired fault is shown as repaired, not taken back. The named causes are read
// together over the record (CauseSetReading); while they leave jumps unexplained, the single
// causes that take in most of them on their own are tried on top of them, Trials at a time, and
// the one under which the set reads best is named when the set then explains MinimumEvidence
// more bad cycles, or all that are left, and twice MinimumEvidence for each switch it needs: on
// top of other causes, a pair switched on for a while takes in stray jumps of theirs.
//
// A cause named after causes found from the jumps (a line stuck by its own evidence, or one tried
// on top of them) may take in what they explained: each of those is tried away, and dropped when
// the set explains the record as well without it (the early jumps of a stuck line can look like a
// pair). A cause that takes in jumps of its own is never dropped so.
//
// A trial reads the whole segment again; so does a new set. Both are read a slice at a time
// (CatchUp), so that no single piece of work grows with the record; until a new set has caught
// up, the last one that had stands.
class CauseSearch {
public:
    using Source = std::function<CycleWords(std::uint64_t serial)>;
    static constexpr std::size_t Trials = 4;

    CauseSearch(const CodeTable& table, int jumpDivisor, std::uint64_t segmentStart);

    // The cycle with this serial, taken by the segment; `source` gives the earlier ones.
    void Feed(std::uint64_t serial, const CycleWords& cycle);
    // After each cycle: names what the evidence supports, decides a trial that caught up, and
    // starts the next one. `x` is the axis's single readings, `rules` its lines' evidence.
    void Decide(const Explanation& x, const LineRules& rules, const TrajectoryCounts& identity);
    // Reads at most `budget` cycle-states of the readings still catching up; returns what it used.
    std::uint64_t CatchUp(const Source& source, std::uint64_t firstInRecord, std::uint64_t budget);
    bool CatchingUp() const;

    const std::vector<Hypothesis>& Named() const { return named_; }
    // The reading of the named causes that has caught up with the segment (null: none named).
    const CauseSetReading* Reading() const { return reading_.get(); }
    // Bad cycles the named causes leave unexplained.
    int Unexplained(const TrajectoryCounts& identity) const;

    // The segment's cycles renumbered: serial n is now n + offset.
    void Shift(std::uint64_t offset);

    // A single cause found but not named yet is read on its own too, so that its stretches can
    // be told meanwhile; the reading of it once it has caught up (null: none yet).
    void Consider(const Hypothesis& h);
    const CauseSetReading* Considered(const Hypothesis& h) const;

    // Names a cause (when it is not yet named and the set has room); the set is read again.
    void Name(const Hypothesis& h);
    bool IsNamed(const Hypothesis& h) const;

private:
    struct Pending {
        std::unique_ptr<CauseSetReading> reading;
        std::uint64_t fed = 0;             // the next serial it takes
        std::optional<Hypothesis> trial;   // tried on top of the named causes
        std::optional<Hypothesis> without; // tried away from them
    };
    struct Tried {
        Hypothesis h;
        int bad = 0; // the axis's bad cycles when it was tried
    };
    std::unique_ptr<CauseSetReading> Fresh(std::vector<Hypothesis> causes) const;
    void Adopt(Pending& p);
    bool WasTried(const Hypothesis& h, int bad) const;
    void Feed(Pending& p, std::uint64_t serial, const CycleWords& cycle) const;
    void DecideTrials(const TrajectoryCounts& identity);
    void StartTrials(const Explanation& x, const LineRules& rules,
                     const TrajectoryCounts& identity);
    void StartPruning();
    void DecidePruning();

    const CodeTable& table_;
    int divisor_;
    std::uint64_t start_;
    std::uint64_t fed_ = 0; // the next serial the segment takes
    std::vector<Hypothesis> named_;
    std::unique_ptr<CauseSetReading> reading_; // caught up
    std::optional<Pending> rebuild_;           // the named set read again
    std::vector<Pending> trials_;
    std::optional<Pending> considered_; // a single cause found, not named
    // Named by their own evidence (a line that never changed): never tried away.
    std::vector<Hypothesis> ownEvidence_;
    // A cause came after causes named from the jumps (by its own evidence, or tried on top of
    // them): each of those is tried away once, and dropped when the others explain the record as
    // well without it.
    bool pruneDue_ = false;
    std::vector<Tried> tried_;
};

// Whether a line behaved oddly on its own: it never changed, missed a passage, went to and fro
// while nothing above it did, or kept still while its neighbour changed many times.
bool OddOnItsOwn(const LineEvidence& e);

// Whether two causes share a line of the axis: they cannot be read as one set.
bool ShareLines(const Hypothesis& x, const Hypothesis& y, bool elevation);
