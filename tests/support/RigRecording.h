#pragma once

// A recording of the simulated rig, through the real scan cycle, port component and decoding in
// virtual time, written by the recording into a folder as the program writes it, with hour
// files shortened to a minute.

#include "EncValues.h"
#include "LogHeader.h"
#include "RecordingSession.h"
#include "RecordingText.h"
#include "ScanHarness.h"
#include "SimulatedRig.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

// Records `cycles` cycles of a rig in its default motion into `folder`, after `arrange` set it
// up; each shown cycle also goes to `shown`. The rig's recording starts at
// 2026-12-15T03:00:00Z.
inline void RecordRig(const std::string& folder, int cycles,
                      const std::function<void(SimulatedRig&)>& arrange,
                      const std::function<void(const ShownCycle&)>& shown = {}) {
    ResetLptUnit();
    VirtualClock clock;
    SimulatedRig rig(clock.Clock());
    ScanHarness scan(rig, &clock);
    rig.StartMotion();
    arrange(rig);

    PosixFileSystem files;
    RecordingClock recordingClock;
    recordingClock.steady = clock.Clock();
    recordingClock.utcMs = [] { return 1'797'303'600'000; };
    RecordingLimits limits;
    limits.fileSpan = std::chrono::minutes(1); // the hour, shortened
    RecordingSession session(files, recordingClock, limits);
    const auto refused =
        session.Start(folder, "talvenix-test-sim 1.1.0", std::string(SimulatedRigPort));
    ASSERT_FALSE(refused) << RecordingStopText(*refused);
    for (int i = 0; i < cycles; ++i) {
        scan.RunCycle();
        const ShownCycle& cycle = scan.sink.cycles.back();
        if (shown) {
            shown(cycle);
        }
        ASSERT_FALSE(session.Append(cycle));
        scan.sink.cycles.clear();
        scan.sink.taken.clear();
    }
    session.Stop();
}

// The elevation sweeping its whole turn, so that every line of both axes is exercised.
inline void SweepElevationWhole(SimulatedRig& rig) {
    AxisMotion sweep;
    sweep.kind = MotionKind::Sweeping;
    sweep.speed = 6;
    sweep.sweepFrom = 0;
    sweep.sweepTo = 359;
    rig.SetMotion(RigAxis::Elevation, sweep);
}
