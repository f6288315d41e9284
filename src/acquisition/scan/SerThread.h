#pragma once

#include "ScanCycle.h"

#include <QMetaType>
#include <QString>
#include <QThread>
#include <atomic>

Q_DECLARE_METATYPE(ShownCycle)
Q_DECLARE_METATYPE(TakenLines)

// The scan worker: repeats ScanCycle until asked to stop. The stop flag is tested before each
// cycle, so a cycle that has begun always runs to its end (release, decode, hand-over); only a
// wait for a fresh status read ends at once, and its cycle is then stale.
// Resume starts it as soon as its signals are connected; it deletes itself once its thread has
// finished.
//
// Its signals are emitted on the worker thread and must reach the window through queued
// connections: the worker never waits for the UI thread, so the UI thread may wait for it.
class TSerThread : public QThread, private ScanSink {
    Q_OBJECT
public:
    // sleep makes the settle times, freshReadStep the steps of a wait for a fresh read; clock
    // stamps the hand-overs.
    TSerThread(TLptComp& lpt, TEncValues& values, const AtomicCodeModes& modes,
               const GrayTable& grayDecTab, MilliSleep sleep,
               MilliSleep freshReadStep = RealMilliSleep,
               MonotonicClock clock = RealMonotonicClock);

    // Any thread.
    void Terminate() { terminated_.store(true); }
    bool Terminated() const { return terminated_.load(); }

    // Starts the thread. Connect the signals before calling it.
    void Resume() { start(); }

signals:
    // Once per group, right after its lines were taken: one queued event for the five.
    void GroupLinesTaken(const TakenLines& lines);
    void CycleFinished(const ShownCycle& shown);

protected:
    void Execute();

private:
    void run() override { Execute(); }
    void GroupTaken(const TakenLines& lines) override;
    void CycleDone(const ShownCycle& shown) override;

    ScanContext context_;
    std::atomic<bool> terminated_{false};
};
