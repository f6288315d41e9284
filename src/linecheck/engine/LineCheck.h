#pragma once

#include "CauseChoice.h"
#include "CauseSearch.h"
#include "CodeTable.h"
#include "CycleRecord.h"
#include "Hypotheses.h"
#include "LineCheckFindings.h"
#include "LineRules.h"
#include "SelectLineCheck.h"
#include "SettingCheck.h"
#include "TornWordWatch.h"
#include "TracePoints.h"
#include "Trajectory.h"
#include "WiggleTest.h"
#include "WorkTimer.h"

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// The line check: keeps the record of the cycles the window shows and finds, line by line and
// axis by axis, what they reveal about the encoders, the wiring and the chosen code. It sees
// only each line's level once per cycle, so every finding rests on how the lines behave against
// each other, never on where the axis "really" stands.
//
// A plain class that needs no event loop; the live program runs it on the UI thread. Every cycle
// is taken in as it comes, whether anyone looks or not: the evidence and the re-readings under
// every single cause are kept up to date a cycle at a time, and Findings only reads them.
class LineCheck {
public:
    static constexpr int DefaultJumpDivisor = 32; // a jump: more than 1/32 of a turn per cycle

    LineCheck();
    // The clock runs the wiggle test's time.
    explicit LineCheck(MonotonicClock wiggleClock);
    ~LineCheck();

    // What the check marked on a cycle it took in: whether the wiggle test started or stopped
    // since the cycle before.
    struct WiggleMarks {
        bool start = false;
        bool stop = false;
        bool operator==(const WiggleMarks&) const = default;
    };
    WiggleMarks Add(const ShownCycle& cycle);
    // Takes in the cycles of the record not taken in yet.
    void Update();
    // Starts the check afresh from the next cycle; the record itself stays.
    void Reset();
    // A swap found (or changed) has the segment read again with it undone, and a new set of
    // causes (or one tried on top of them) has it read again under them, a slice of cycles at
    // each cycle taken in, so that no single piece of work grows with the record; until then the
    // findings judge the lines as read and the causes as they stood. CatchUp does the rest at
    // once, for a caller without a stream of cycles (a reading of a copy, a log judged from disk).
    void CatchUp();
    bool CatchingUp() const;
    static constexpr std::uint64_t CorrectionSlice = 2048; // cycles, about 2 ms
    // The readings of sets of causes cost their states squared per cycle: 2048 such readings of
    // one cycle take about 2 ms too.
    static constexpr std::uint64_t CauseSlice = 2048 * 16;

    // A jump is a change of more than 1/divisor of a turn between consecutive cycles. A new
    // threshold needs the whole record read again: SetJumpDivisor does it at once; the three
    // steps below let the reading itself run on another thread.
    void SetJumpDivisor(int divisor);
    int JumpDivisor() const { return divisor_; }

    // What the check reads of a cycle: the lines' levels, the setting it was decoded with, when
    // it came and its number.
    struct CycleLevels {
        GroupValues groups;
        CodeModes modes;
        DecodeSettings settings;
        std::chrono::steady_clock::time_point time;
        std::uint64_t cycle = 0;
    };
    // The cycles the current evidence was read from, copied, to be read again under a new
    // threshold.
    struct Rereading {
        int divisor = DefaultJumpDivisor;
        std::uint64_t resetSerial = 0;
        std::optional<std::uint64_t> segmentStart; // of the evidence copied (none: no evidence)
        std::uint64_t start = 0;                   // the serial of the first cycle copied
        std::vector<CycleLevels> cycles;
        std::shared_ptr<LineCheck> read; // the copy read afresh
    };
    Rereading PrepareRereading(int divisor) const;
    // Reads the copy afresh; touches nothing but `r`, so it may run on any thread.
    static void Reread(Rereading& r);
    // Takes the reading over and feeds it the cycles that came since the copy. When the check
    // was reset or its evidence broke off meanwhile, it reads what it has now instead.
    void AdoptRereading(Rereading& r);

    // The longest single piece of work the check has done on its caller's thread: taking in a
    // cycle, a reset, producing the findings, preparing or adopting a re-reading.
    std::chrono::nanoseconds LongestWork() const { return longestWork_.Longest(); }

    // The wiggle test runs on the cycles Add takes, independent of Reset; its start and stop
    // are marked on the next cycle recorded.
    void StartWiggleTest();
    void StopWiggleTest();
    const WiggleTest& Wiggle() const { return wiggle_; }

    const CycleRecord& Record() const { return record_; }
    LineCheckFindings Findings() const;
    // Both positions over the last span of the record, oldest first; an axis without a code
    // gives no points.
    std::vector<TracePoint> Trace(bool elevation, std::chrono::seconds span) const;

private:
    struct Counter {
        bool known = false;
        bool active = false;
        int changes = 0;
        bool changed = false;
        std::chrono::steady_clock::time_point lastChange;
    };
    struct CorrectedPair {
        Hypothesis h;
        FaultStretches stretches; // empty: all along
        bool operator==(const CorrectedPair&) const = default;
    };
    using Correction = std::vector<CorrectedPair>;
    // Everything that holds only while both axes keep their setup.
    struct Segment {
        std::uint64_t start = 0;
        std::array<AxisSetup, 2> setup;
        std::array<std::unique_ptr<CodeTable>, 2> tables;
        std::array<std::unique_ptr<LineRules>, 2> rules;
        std::array<std::optional<Trajectory>, 2> paths;
        std::array<std::optional<TurnOverWatch>, 2> turnovers;
        std::array<std::optional<TornWordWatch>, 2> tears;
        SelectLineCheck routing;
        std::unique_ptr<HypothesisTests> tests;
        std::array<std::unique_ptr<CauseSearch>, 2> searches;
        std::array<Resolution, 2> resolved;
        // Per axis: the pairs found among its causes, each with the stretches it held, undone
        // for its line rules over those stretches (a swap across the axes is undone for each
        // axis that has it as its cause).
        std::array<Correction, 2> correction;
        std::array<std::unique_ptr<LineRules>, 2> correctedRules;
        std::array<std::uint64_t, 2> correctedFed{}; // the next serial each corrected rules take
        std::uint64_t fed = 0;                       // the next serial this segment takes
        std::optional<std::uint64_t> lastCycle;      // the scan's number of the last cycle taken
    };

    void BreakEvidence();
    void Take(std::uint64_t serial, const RecordedCycle& e);
    void CountLevels(const RecordedCycle& e);
    void StartSegment(std::uint64_t serial, const RecordedCycle& e);
    void FeedSegment(std::uint64_t serial, const RecordedCycle& e);
    void CatchUpCorrection(std::uint64_t limit);
    void CatchUpCauses(std::uint64_t budget);
    void Resolve();
    void ApplyCorrection(bool elevation, Correction correction);
    void Rebuild();
    std::uint16_t Corrected(bool elevation, const RecordedCycle& e) const;
    // Whether cycles are missing between the entry before `serial` and it.
    bool GapBefore(std::uint64_t serial) const;
    CycleWords WordsAt(std::uint64_t serial) const;
    void FindLines(LineCheckFindings& f) const;

    CycleRecord record_;
    std::uint64_t resetSerial_ = 0;
    std::uint64_t nextSerial_ = 0;
    std::optional<std::uint64_t> lastCycle_; // the scan's number of the last cycle taken
    int divisor_ = DefaultJumpDivisor;
    std::array<Counter, EncoderLineCount> counters_{};
    int cycles_ = 0;
    bool anyActive_ = false;
    std::chrono::steady_clock::time_point lastTime_;
    std::unique_ptr<Segment> segment_;
    mutable WorkTimer longestWork_;
    WiggleTest wiggle_;
    bool wiggleStarted_ = false, wiggleStopped_ = false; // to mark on the next cycle
};
