#pragma once

#include "LineCheckRigScene.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Faults as a technician meets them on the simulated rig, through the real scan cycle: several
// at once, set or repaired while the check runs, on axes that turn, sweep or go back and forth by
// hand, from any start position and at any phase of the cycles.

// A line's fault set (or, with LineFaultKind::None, repaired) this many seconds after Reset.
struct FaultChange {
    double at = 0;
    int indicator = 0;
    LineFault fault;
};

// A fault put on a line and taken off again every `period` seconds, from `from` on: a contact
// that comes and goes.
inline std::vector<FaultChange> ComesAndGoes(int indicator, LineFault fault, double from,
                                             double period, double until) {
    std::vector<FaultChange> changes;
    bool on = true;
    for (double t = from; t < until; t += period, on = !on) {
        changes.push_back({t, indicator, on ? fault : LineFault{}});
    }
    return changes;
}

// How an axis moves in a scenario.
struct ScenarioMotion {
    enum class Kind { Motion, BackAndForth } kind = Kind::Motion;
    AxisMotion motion; // Motion: the rig's own
    int from = 0;      // BackAndForth: by hand between from and from + span, the short way
    int span = 0;
    double speed = 0; // steps a second
};

inline ScenarioMotion Moving(const AxisMotion& m) {
    return {ScenarioMotion::Kind::Motion, m, 0, 0, 0};
}

// By hand from `from` up by `span` steps (through the wrap when it lies between) and back.
inline ScenarioMotion ByHand(int from, int span, double speed) {
    return {ScenarioMotion::Kind::BackAndForth, {}, from, span, speed};
}

struct FaultScenario {
    std::string name;
    ScenarioMotion azimuth = Moving(Turning(5.0));
    ScenarioMotion elevation = Moving(SweepingBetween(0, 90, 3.0));
    std::vector<FaultChange> changes;
    double seconds = 120;
    // Arranges the codes and settings before the run (Gray 360 on both axes when empty).
    std::function<void(LineCheckRigScene&)> arrange = nullptr;
};

// Where a run starts and how its cycles fall against the motion.
struct ScenarioVariant {
    int azimuth = 0, elevation = 0;
    int phaseMs = 0;
    double speedFactor = 1.0;
    std::string Name() const {
        return "from " + std::to_string(azimuth) + "/" + std::to_string(elevation) + ", phase " +
               std::to_string(phaseMs) + " ms, speed x" + std::to_string(speedFactor).substr(0, 4);
    }
};

// Runs a scenario on a fresh scene; `each` sees the report and the seconds since Reset every
// `every` cycles, and the last report is returned.
inline LineCheckReport
RunScenario(LineCheckRigScene& s, const FaultScenario& f, const ScenarioVariant& v,
            const std::function<void(const LineCheckReport&, double)>& each = {}, int every = 5) {
    if (f.arrange) {
        f.arrange(s);
    }
    s.rig.StopMotion();
    s.rig.SetAzimuth(v.azimuth);
    s.rig.SetElevation(v.elevation);
    s.clock.AdvanceMs(static_cast<unsigned>(v.phaseMs));
    const auto scaled = [&](const ScenarioMotion& m) {
        AxisMotion motion = m.motion;
        motion.speed *= v.speedFactor;
        return motion;
    };
    const auto start = s.clock.Now();
    const auto seconds = [&] {
        return std::chrono::duration<double>(s.clock.Now() - start).count();
    };
    const auto byHand = [&](RigAxis axis, const ScenarioMotion& m, int startAt) {
        if (m.kind != ScenarioMotion::Kind::BackAndForth) {
            return;
        }
        const double travelled = m.speed * v.speedFactor * seconds();
        const int phase = static_cast<int>(travelled) % (2 * m.span);
        const int offset = phase <= m.span ? phase : 2 * m.span - phase;
        s.rig.SetPosition(axis, startAt + m.from + offset);
    };
    if (f.azimuth.kind == ScenarioMotion::Kind::Motion) {
        s.rig.SetMotion(RigAxis::Azimuth, scaled(f.azimuth));
    }
    if (f.elevation.kind == ScenarioMotion::Kind::Motion) {
        s.rig.SetMotion(RigAxis::Elevation, scaled(f.elevation));
    }
    std::size_t next = 0;
    LineCheckReport r;
    for (int i = 0; seconds() < f.seconds; ++i) {
        while (next < f.changes.size() && f.changes[next].at <= seconds()) {
            s.rig.SetLineFault(f.changes[next].indicator, f.changes[next].fault);
            ++next;
        }
        byHand(RigAxis::Azimuth, f.azimuth, v.azimuth);
        byHand(RigAxis::Elevation, f.elevation, v.elevation);
        r = s.Run(1);
        if (each && i % every == every - 1) {
            each(r, seconds());
        }
    }
    return r;
}
