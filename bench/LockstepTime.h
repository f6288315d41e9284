#pragma once

#include "Form1.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// The main window's waits and clock in virtual time, with the UI thread and the scan worker in
// lockstep, so that a run does the same work in the same order every time, however busy the
// machine: what an instruction count needs.
//
// The clock moves only with the idle poll: each pass's 1 ms sleep moves it on by 1 ms (after
// `realPass`, the pass's own sleep: the bench gives it the real 1 ms, so that a pass costs what
// the program's does). The scan worker's waits, its settle times and the steps of a wait for a
// fresh read alike, end when the clock has reached their end; until then the worker is blocked
// and the UI thread runs passes. The pass that reaches a wait's end hands the turn to the
// worker and waits until the worker is blocked in its next wait, so only one of the two runs
// at a time: a cycle takes exactly 270 passes, its groups' hand-overs reach the UI thread
// between the same two passes every time, and the worker's reads are always fresh.
//
// Once the window has started the worker (`workerStarted`, asked on the UI thread), the first
// pass waits until the worker is in its first wait, so even the first cycle starts at a fixed
// moment.
//
// Callgrind's counting (CallgrindCollection.h) is off while the two hand the turn over, and
// otherwise as SetCounting says: what is counted is the program's own work, not this.
class LockstepTime {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    LockstepTime(std::function<bool()> workerStarted, MilliSleep realPass);
    LockstepTime(const LockstepTime&) = delete;
    LockstepTime& operator=(const LockstepTime&) = delete;

    // For the window; this must outlive it.
    ScanTiming Timing();
    // The same clock, for the simulated rig's motion. Any thread.
    MonotonicClock Clock();
    TimePoint Now() const;

    // Called on the UI thread after each pass's sleep, with the passes so far, while the
    // worker is blocked: where a run starts and stops counting, holds the worker and ends.
    void SetOnPass(std::function<void(long pass)> onPass);

    // UI thread. While held, the worker stays in its wait however far the clock moves on (held
    // before it has started, it stays in its first).
    void Hold(bool held);
    // UI thread, from the pass callback: whether callgrind counts from the end of this pass's
    // callback on.
    void SetCounting(bool counting);
    // From now on every wait of the worker ends at once and no pass waits for it: for the
    // window's close, which waits for the worker to end. UI thread.
    void RunFree();

    long Passes() const { return passes_; }

private:
    void Pass(unsigned ms);       // UI thread
    void WorkerWait(unsigned ms); // scan worker
    void Advance(unsigned ms);

    std::function<bool()> workerStarted_;
    MilliSleep realPass_;
    std::function<void(long)> onPass_;
    std::atomic<std::chrono::steady_clock::rep> ticks_;

    std::mutex mutex_;
    std::condition_variable turn_;
    bool workerSeen_ = false;    // the worker has come to its first wait
    bool workerWaiting_ = false; // the worker is blocked in a wait, until deadline_
    TimePoint deadline_{};
    bool held_ = false;
    bool free_ = false;
    bool counting_ = false;
    long passes_ = 0; // UI thread
};
