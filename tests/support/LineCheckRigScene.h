#pragma once

#include "LineCheck.h"
#include "LineCheckWording.h"
#include "ScanHarness.h"
#include "SimulatedRig.h"
#include "VirtualClock.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A rig on a virtual clock in its default motion (azimuth turning at 6 steps a second, elevation
// sweeping 0..90 at 2), the scan cycle reading it with 360 pulses in Gray, and the line check
// taking every cycle the window would show.
class LineCheckRigScene {
public:
    LineCheckRigScene() : rig(clock.Clock()) {
        ResetLptUnit(); // before the harness's port component selects port 1
        scan.emplace(rig, &clock);
        rig.StartMotion();
    }

    void SetCodes(EncoderCode az, EncoderCode el, bool azGray, bool elGray) {
        rig.SetAzimuthCode(az);
        rig.SetElevationCode(el);
        SetModes(scan->modes, azGray, !azGray, elGray, !elGray);
    }

    // Runs cycles; `between` runs before each, as a technician's hand on the rig would.
    LineCheckReport Run(int cycles, const std::function<void(int)>& between = {}) {
        for (int i = 0; i < cycles; ++i) {
            if (between) {
                between(i);
            }
            scan->RunCycle();
            check.Add(scan->sink.cycles.back());
            scan->sink.cycles.clear();
            scan->sink.taken.clear();
        }
        return WordFindings(check.Findings());
    }

    VirtualClock clock;
    SimulatedRig rig;
    std::optional<ScanHarness> scan;
    LineCheck check;
};

// Whether the verdict line says these words.
inline bool Says(const LineCheckReport& r, const std::string& words) {
    return r.summary.find(words) != std::string::npos;
}

// The lines the findings blame, with their verdicts, for a failure message.
inline std::string Blamed(const LineCheckReport& r) {
    std::string blamed;
    for (const LineReport& l : r.lines) {
        if (IsFault(l.verdict) || l.verdict == LineVerdict::AboveFaulty ||
            l.verdict == LineVerdict::CannotTell) {
            blamed += l.name + ": " + l.verdictText + "; ";
        }
    }
    return blamed;
}

// An axis turning one way at `speed` steps a second, and one sweeping between two positions.
inline AxisMotion Turning(double speed) {
    return {MotionKind::Turning, speed, 0, 0};
}

inline AxisMotion SweepingBetween(int from, int to, double speed) {
    return {MotionKind::Sweeping, speed, from, to};
}

// The healthy encoders the rig tests run: each arranges the rig and the window's settings alike.
struct HealthyEncoder {
    const char* name;
    std::function<void(LineCheckRigScene&)> arrange;
};

inline const std::vector<HealthyEncoder>& HealthyEncoders() {
    static const std::vector<HealthyEncoder> encoders{
        {"plain Gray", [](LineCheckRigScene&) {}},
        {"excess Gray 360/76, the window's excess 76",
         [](LineCheckRigScene& s) {
             s.rig.SetExcess(RigAxis::Azimuth, 76);
             s.rig.SetExcess(RigAxis::Elevation, 76);
             s.scan->values.AzExcess = 76;
             s.scan->values.ElExcess = 76;
         }},
        {"BCD",
         [](LineCheckRigScene& s) {
             s.SetCodes(EncoderCode::Bcd, EncoderCode::Bcd, false, false);
         }},
    };
    return encoders;
}
