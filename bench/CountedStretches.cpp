/*
 * Steps a counted run through its stages on two inputs: OnPass moves the stage on, and Shown files
 * the window's cycles under the stage it finds. Both run on the UI thread, so the stage and the
 * figures need no lock. Each stage between warm-up and done ends at the pass in stageEnd_, set on
 * entering it.
 */
#include "CountedStretches.h"

#include "CallgrindCollection.h"
#include "Form1.h"

CountedStretches::CountedStretches(TForm1& form, LockstepTime& time, StretchPlan plan,
                                   std::function<void()> done)
    : QObject(&form), time_(time), plan_(plan), done_(std::move(done)) {
    connect(&form, &TForm1::ValuesShown, this, &CountedStretches::Shown);
    time_.SetOnPass([this](long pass) { OnPass(pass); });
}

// UI thread, between two passes.
void CountedStretches::Shown(const ShownCycle& cycle) {
    ++shownCount_;
    if (stage_ == Stage::Cycles) {
        figures_.shown.push_back(cycle);
    } else if (stage_ == Stage::Idle) {
        ++figures_.shownWhileIdle;
    }
}

// UI thread, after a pass's sleep, the worker blocked.
void CountedStretches::OnPass(long pass) {
    switch (stage_) {
    case Stage::WarmUp:
        if (shownCount_ >= plan_.warmUpCycles) {
            stage_ = Stage::BeforeCycles;
            stageEnd_ = pass + plan_.settlePasses;
        }
        break;
    case Stage::BeforeCycles:
        // The pass number rises by 1 from call to call, so the equality cannot skip the end.
        if (pass == stageEnd_) {
            stage_ = Stage::Cycles;
            // With 20 cycles of 270 passes and this stage entered at pass 610, passes 611 to 6010
            // are counted, 5400 in all.
            stageEnd_ = pass + plan_.cycles * PassesPerCycle;
            time_.SetCounting(true);
        }
        break;
    case Stage::Cycles:
        ++figures_.cyclePasses;
        if (pass == stageEnd_) {
            time_.SetCounting(false);
            // Collection is already off within a pass's callback, so the part ends with this
            // pass's sleep.
            Callgrind::Dump("cycles");
            // The last cycle was shown settlePasses ago; the worker is in the next one's
            // latch wait (20 ms) and stays there.
            time_.Hold(true);
            stage_ = Stage::BeforeIdle;
            stageEnd_ = pass + plan_.settlePasses;
        }
        break;
    case Stage::BeforeIdle:
        if (pass == stageEnd_) {
            stage_ = Stage::Idle;
            stageEnd_ = pass + plan_.idlePasses;
            time_.SetCounting(true);
        }
        break;
    case Stage::Idle:
        ++figures_.idlePasses;
        if (pass == stageEnd_) {
            time_.SetCounting(false);
            Callgrind::Dump("idle passes");
            stage_ = Stage::Done;
            figures_.done = true;
            if (done_) {
                done_();
            }
        }
        break;
    case Stage::Done:
        break;
    }
}
