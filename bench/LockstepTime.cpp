/*
 * Passes one turn between the UI thread and the scan worker under a mutex and a condition
 * variable. Timing hands out Pass and WorkerWait as the window's sleeps: the worker sets a
 * deadline and blocks, and the pass whose clock step reaches it wakes the worker, then blocks
 * until the worker waits again. The clock is an atomic count, so Now needs no lock.
 */
#include "LockstepTime.h"

#include "CallgrindCollection.h"

LockstepTime::LockstepTime(std::function<bool()> workerStarted, MilliSleep realPass)
    : workerStarted_(std::move(workerStarted)), realPass_(std::move(realPass)),
      // An hour in, so that nothing mistakes it for an unset time.
      ticks_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::hours(1))
                 .count()) {}

ScanTiming LockstepTime::Timing() {
    ScanTiming timing;
    timing.idlePoll = [this](unsigned ms) { Pass(ms); };
    timing.scan = [this](unsigned ms) { WorkerWait(ms); };
    timing.freshReadStep = [this](unsigned ms) { WorkerWait(ms); };
    timing.clock = Clock();
    return timing;
}

MonotonicClock LockstepTime::Clock() {
    return [this] { return Now(); };
}

LockstepTime::TimePoint LockstepTime::Now() const {
    return TimePoint(std::chrono::steady_clock::duration(ticks_.load()));
}

void LockstepTime::SetOnPass(std::function<void(long)> onPass) {
    onPass_ = std::move(onPass);
}

void LockstepTime::Hold(bool held) {
    const std::lock_guard lock(mutex_);
    held_ = held;
}

void LockstepTime::SetCounting(bool counting) {
    const std::lock_guard lock(mutex_);
    counting_ = counting;
}

void LockstepTime::RunFree() {
    {
        // Changed under the lock, so that a thread about to wait cannot miss the notification.
        const std::lock_guard lock(mutex_);
        free_ = true;
        counting_ = false;
    }
    turn_.notify_all();
}

void LockstepTime::Advance(unsigned ms) {
    ticks_.fetch_add(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::milliseconds(ms))
                         .count());
}

// UI thread. The worker is blocked in a wait whenever this begins (or not yet started, or free).
void LockstepTime::Pass(unsigned ms) {
    // The sleep comes before collection goes off, so its cost belongs to the counted pass.
    realPass_(ms);
    Callgrind::Collect(false);
    bool counting = false;
    {
        std::unique_lock lock(mutex_);
        Advance(ms);
        ++passes_;
        if (!free_ && !workerSeen_ && workerStarted_()) {
            turn_.wait(lock, [this] { return workerSeen_ || free_; });
        }
        if (!free_ && !held_ && workerWaiting_ && Now() >= deadline_) {
            // The flag is the turn: clearing it lets the worker out, and the worker sets it again
            // at its next wait.
            workerWaiting_ = false;
            turn_.notify_all();
            turn_.wait(lock, [this] { return workerWaiting_ || free_; });
        }
    }
    // Called without the lock, as Hold and SetCounting take it themselves.
    if (onPass_) {
        onPass_(passes_);
    }
    {
        // Read after the callback, which may just have changed it.
        const std::lock_guard lock(mutex_);
        counting = counting_;
    }
    Callgrind::Collect(counting);
}

// Scan worker. The UI thread is blocked in a pass that handed it the turn (or runs free of it).
void LockstepTime::WorkerWait(unsigned ms) {
    Callgrind::Collect(false);
    bool counting = false;
    {
        std::unique_lock lock(mutex_);
        if (!free_) {
            deadline_ = Now() + std::chrono::milliseconds(ms);
            workerWaiting_ = true;
            // Stays true from here on, so a pass waits for the worker's start at most once.
            workerSeen_ = true;
            turn_.notify_all();
            turn_.wait(lock, [this] { return !workerWaiting_ || free_; });
            // RunFree can end the wait with the flag still set.
            workerWaiting_ = false;
        }
        counting = counting_;
    }
    Callgrind::Collect(counting);
}
