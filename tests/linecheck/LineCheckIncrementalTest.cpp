// The check keeps its findings up to date a cycle at a time, through threshold changes (read
// again at once or on a copy while cycles keep coming), resets, setting changes, stale cycles
// and the record's 60-minute bound. At many points along recorded sequences its findings must
// equal those of a reading from scratch of the same cycles by the same rules.

#include "LineCheck.h"
#include "LineCheckWording.h"
#include "ScratchReading.h"
#include "SyntheticCycles.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace synthetic;

struct Step {
    enum class Kind {
        Threshold,           // read again at once
        ThresholdBackground, // read on a copy, taken over `BackgroundCycles` cycles later
        Reset,
        AzPulses, // the window's azimuth pulses set to `value`
        Stale,    // `value` cycles never reach the check
    };
    int at = 0;
    Kind kind = Kind::Reset;
    int value = 0;
};

struct Sequence {
    std::string name;
    std::function<void(Rig&)> setup;
    int cycles = 300;
    std::vector<Step> steps;
    int every = 10;        // compare after every this many cycles
    std::string finally{}; // what the last summary must say, if anything
};

constexpr int BackgroundCycles = 7;

class SequenceRun {
public:
    explicit SequenceRun(const Sequence& s) : s_(s) { s.setup(rig_); }

    void Go() {
        for (int i = 0; i < s_.cycles; ++i) {
            for (const Step& step : s_.steps) {
                if (step.at == i) {
                    Do(step);
                }
            }
            const ShownCycle cycle = rig_.Next();
            check_.Add(cycle);
            sinceReset_.push_back(cycle);
            if (pending_ && i == pendingUntil_) {
                LineCheck::Reread(*pending_);
                check_.AdoptRereading(*pending_);
                pending_.reset();
            }
            if (!pending_ && (i + 1) % s_.every == 0) {
                Compare(i);
            }
        }
        ASSERT_FALSE(pending_) << s_.name;
        Compare(s_.cycles);
        EXPECT_NE(WordFindings(check_.Findings()).summary.find(s_.finally), std::string::npos)
            << s_.name << ": " << WordFindings(check_.Findings()).summary;
    }

private:
    void Do(const Step& step) {
        switch (step.kind) {
        case Step::Kind::Threshold:
            check_.SetJumpDivisor(step.value);
            divisor_ = step.value;
            break;
        case Step::Kind::ThresholdBackground:
            pending_ = check_.PrepareRereading(step.value);
            pendingUntil_ = step.at + BackgroundCycles;
            divisor_ = step.value;
            break;
        case Step::Kind::Reset:
            check_.Reset();
            sinceReset_.clear();
            break;
        case Step::Kind::AzPulses:
            rig_.window.azPulses = static_cast<std::uint16_t>(step.value);
            break;
        case Step::Kind::Stale:
            for (int k = 0; k < step.value; ++k) {
                rig_.Next();
            }
            break;
        }
    }

    void Compare(int at) {
        // A swap found is read again in slices, one per cycle taken in; the comparison is of
        // the findings once caught up.
        check_.CatchUp();
        const LineCheckFindings live = check_.Findings();
        const LineCheckFindings scratch = FromScratch(sinceReset_, divisor_);
        EXPECT_TRUE(live == scratch)
            << s_.name << ", after cycle " << at << ":\n  kept up: " << SummaryText(live)
            << "\n  scratch: " << SummaryText(scratch);
        EXPECT_EQ(WordFindings(live).summary, WordFindings(scratch).summary);
    }

    const Sequence& s_;
    Rig rig_;
    LineCheck check_;
    std::vector<ShownCycle> sinceReset_;
    int divisor_ = LineCheck::DefaultJumpDivisor;
    std::optional<LineCheck::Rereading> pending_;
    int pendingUntil_ = 0;
};

using K = Step::Kind;

} // namespace

TEST(LineCheckIncrementalTest, KeptUpFindingsEqualAReadingFromScratch) {
    const Sequence sequences[] = {
        {"healthy", [](Rig&) {}, 300, {{100, K::ThresholdBackground, 64}, {200, K::Reset}}},
        {"Az L5 stuck inactive",
         [](Rig& r) { r.faults = {StuckInactive(5)}; },
         300,
         {{80, K::Threshold, 16}, {150, K::AzPulses, 720}, {220, K::ThresholdBackground, 32}}},
        {"Az L3 and L6 swapped",
         [](Rig& r) { r.faults = {Swapped(3, 6)}; },
         300,
         {{150, K::ThresholdBackground, 48}, {250, K::Stale, 12}}},
        {"Az L6 and El L53 swapped",
         [](Rig& r) { r.faults = {Swapped(6, 15 + 3)}; },
         300,
         {{120, K::Stale, 5}, {200, K::ThresholdBackground, 24}, {203, K::Reset}}},
        {"BCD encoder read as Gray",
         [](Rig& r) { r.az.code = r.el.code = Code::Bcd; },
         300,
         {{100, K::Threshold, 16}, {180, K::ThresholdBackground, 32}}},
        {"Az L2 floating, standing",
         [](Rig& r) {
             r.az.motion = Standing(200);
             r.faults = {FloatingLine(2)};
         },
         80,
         {{30, K::ThresholdBackground, 64}}},
        {"Az turning faster than the threshold",
         [](Rig& r) { r.az.motion = Turning(0, 22.0, 360); },
         200,
         {{50, K::ThresholdBackground, 64}, {120, K::Threshold, 16}}},
        {"El L57 stuck active in a turn of 0..90, then a new turn",
         [](Rig& r) {
             r.el.motion = Sweeping(0, 90, 4.0);
             r.faults = {StuckActive(15 + 7)};
         },
         300,
         {{140, K::AzPulses, 1000}, {141, K::ThresholdBackground, 20}, {145, K::Stale, 3}}},
        // Past the record's 60 minutes: the oldest cycles leave it; the threshold changes while
        // they are all still in it.
        {"an hour and a half of a healthy turn",
         [](Rig& r) { r.jitterMs = 30; },
         20000,
         {{300, K::ThresholdBackground, 48}, {9000, K::Stale, 40}},
         2500},
        // The azimuth stands for most of an hour, so the swap shows only when it turns: the
        // stretch read again with it undone is nearly the whole record.
        {"Az L3 and L6 swapped, found after 50 minutes",
         [](Rig& r) {
             r.az.motion = Then(Standing(10), 3000.0, Turning(10, 6.0, 360));
             r.faults = {Swapped(3, 6)};
         },
         11600,
         {{11300, K::ThresholdBackground, 48}},
         400,
         "L3 (Az-LB, pin 10) and L6 (Az-MB, pin 13) swapped"},
    };
    for (const Sequence& s : sequences) {
        SequenceRun(s).Go();
    }
}

// The stretch read again with a swap undone is taken a slice per cycle, so no cycle's work
// grows with the record, and it is caught up within a few cycles without being asked.
TEST(LineCheckIncrementalTest, ASwapFoundLateIsReadAgainASliceAtATime) {
    Rig rig;
    rig.az.motion = Then(Standing(10), 3000.0, Turning(10, 6.0, 360));
    rig.faults = {Swapped(3, 6)};
    LineCheck check;
    int found = -1;
    int caughtUp = -1;
    for (int i = 0; i < 11600 && caughtUp < 0; ++i) {
        check.Add(rig.Next());
        if (found < 0 && check.CatchingUp()) {
            found = i;
        } else if (found >= 0 && !check.CatchingUp()) {
            caughtUp = i;
        }
    }
    ASSERT_GT(found, 11000);
    ASSERT_GT(caughtUp, found);
    const int slices = static_cast<int>(11600 / LineCheck::CorrectionSlice) + 1;
    EXPECT_LE(caughtUp - found, slices);
}
