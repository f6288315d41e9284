#pragma once

#include "CycleValues.h"
#include "LockstepTime.h"

#include <QObject>
#include <functional>
#include <vector>

class TForm1;

// What a run of the main window in lockstep time counts, in passes of the idle poll:
//   - after `warmUpCycles` cycles shown and `settlePasses` more, `cycles` whole cycles: exactly
//     cycles × PassesPerCycle passes, in which the worker scans each cycle, hands its groups
//     and the cycle over, and the window shows it and the session hands it out;
//   - then, with the worker held in the next cycle's latch wait (no group selected, as in
//     the minimal Qt loop's rig), and `settlePasses` more, `idlePasses` passes of the idle poll
//     alone.
// Callgrind counts each stretch into a part of its own ("cycles", "idle passes").
struct StretchPlan {
    int warmUpCycles = 2;
    int cycles = 20;
    int idlePasses = 1000;
    int settlePasses = 10;
};

// A cycle is the latch's wait and the five groups' waits, each pass 1 ms of the clock.
inline constexpr long PassesPerCycle =
    LatchSettleMs + static_cast<long>(LineGroups.size()) * GroupSettleMs;

// What the stretches held, so that a run can tell its counts are what they say.
struct StretchFigures {
    long cyclePasses = 0;
    std::vector<ShownCycle> shown; // the cycles the window showed within the cycles' stretch
    long idlePasses = 0;
    long shownWhileIdle = 0; // cycles the window showed within the idle passes' stretch
    bool done = false;
};

// Drives the stretches from the pass callback of `time`; calls `done` on the UI thread, from
// that callback, once the idle passes are counted (the run then ends: RunFree, the close).
class CountedStretches : public QObject {
public:
    CountedStretches(TForm1& form, LockstepTime& time, StretchPlan plan,
                     std::function<void()> done);

    const StretchFigures& Figures() const { return figures_; }

private:
    enum class Stage { WarmUp, BeforeCycles, Cycles, BeforeIdle, Idle, Done };

    void OnPass(long pass);
    void Shown(const ShownCycle& cycle);

    LockstepTime& time_;
    StretchPlan plan_;
    std::function<void()> done_;
    Stage stage_ = Stage::WarmUp;
    long shownCount_ = 0;
    long stageEnd_ = 0; // the pass at which the current stage ends
    StretchFigures figures_;
};
