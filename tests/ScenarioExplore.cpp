/*
 * Plays hand-picked line faults, and one healthy rig, through the line check and prints what it
 * concludes, to be read by a person: nothing is asserted. Each scenario joins two motions with a
 * list of timed fault changes. Run plays it in three variants, words the findings as they develop,
 * and prints the last summary and the blamed lines. ONLY picks scenarios by a part of their name,
 * and TIMELINE adds each change of the summary on the way.
 */
#include "FaultScenario.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
LineFault Stuck(bool active) {
    return {active ? LineFaultKind::StuckActive : LineFaultKind::StuckInactive};
}
// Names only the partner; the change holds the other line, so {0, 51, Swap(52)} exchanges L51 and
// L52.
LineFault Swap(int with) { return {LineFaultKind::Swapped, with}; }

// A change reads second, line, fault, and an empty fault takes the line's fault away: {50, 7, {}}
// repairs L7 at 50 s.
std::vector<FaultScenario> Scenarios() {
    std::vector<FaultScenario> v;
    v.push_back({"two stuck L3 in, L6 act", Moving(Turning(5)), Moving(Sweeping(0, 90, 3)),
                 {{0, 3, Stuck(false)}, {0, 6, Stuck(true)}}, 120});
    v.push_back({"swap L4/L5 after 30 s", Moving(Turning(5)), Moving(Sweeping(0, 90, 3)),
                 {{30, 4, Swap(5)}}, 150});
    v.push_back({"El L51/L52 swapped sweeping", Moving(Turning(5)), Moving(Sweeping(0, 90, 3)),
                 {{0, 51, Swap(52)}}, 120});
    v.push_back({"Az L0/L1 swapped turning", Moving(Turning(5)), Moving(Sweeping(0, 90, 3)),
                 {{0, 0, Swap(1)}}, 120});
    v.push_back({"Az L7 stuck act repaired at 50", Moving(Turning(5)), Moving(Sweeping(0, 90, 3)),
                 {{0, 7, Stuck(true)}, {50, 7, {}}}, 150});
    // The 150 given to ComesAndGoes is the run's length again; change both together.
    v.push_back({"Az L5 stuck inact comes and goes 20s", Moving(Turning(5)), Moving(Sweeping(0, 90, 3)),
                 ComesAndGoes(5, Stuck(false), 10, 20, 150), 150});
    v.push_back({"Az L2 stuck + L8/L9 swap", Moving(Turning(5)), Moving(Sweeping(0, 90, 3)),
                 {{0, 2, Stuck(true)}, {0, 8, Swap(9)}}, 150});
    v.push_back({"Az L4 act + L5 act (same group?)", Moving(Turning(5)), Moving(Sweeping(0, 90, 3)),
                 {{0, 4, Stuck(true)}, {0, 5, Stuck(true)}}, 150});
    v.push_back({"El L53 stuck after 30", Moving(Turning(5)), Moving(Sweeping(0, 90, 3)),
                 {{30, 53, Stuck(false)}}, 150});
    v.push_back({"Az L3/L6 swap by hand", ByHand(100, 80, 3), Moving(Sweeping(0, 90, 3)),
                 {{0, 3, Swap(6)}}, 150});
    v.push_back({"healthy", Moving(Turning(5)), Moving(Sweeping(0, 90, 3)), {}, 120});
    return v;
}
} // namespace

TEST(ScenarioExplore, Run) {
    const char* only = std::getenv("ONLY");
    for (const FaultScenario& f : Scenarios()) {
        if (only && f.name.find(only) == std::string::npos) continue;
        for (const ScenarioVariant& var : {ScenarioVariant{200, 0, 0, 1.0}, ScenarioVariant{17, 45, 130, 1.0},
                                           ScenarioVariant{300, 80, 60, 0.6}}) {
            // A new scene for each variant, so no evidence carries over.
            LineCheckRigScene s;
            std::string timeline;
            const auto t0 = s.clock.Now();
            const MomentText moment = [&](std::chrono::steady_clock::time_point t) {
                return std::to_string(static_cast<int>(std::chrono::duration<double>(t - t0).count())) + "s";
            };
            std::string last;
            RunScenario(s, f, var, [&](const LineCheckReport&, double t) {
                const LineCheckReport now = WordFindings(s.check.Findings(), moment);
                // Keeps a line only when the wording changes, not one for every call.
                if (now.summary != last) {
                    char b[32];
                    std::snprintf(b, sizeof b, "  %6.1f s: ", t);
                    timeline += b + now.summary.substr(0, 220) + "\n";
                    last = now.summary;
                }
            });
            const LineCheckReport r = WordFindings(s.check.Findings(), moment);
            std::printf("== %s [%s]\n%s  END: %s\n  BLAMED: %s\n", f.name.c_str(), var.Name().c_str(),
                        std::getenv("TIMELINE") ? timeline.c_str() : "", r.summary.c_str(), Blamed(r).c_str());
        }
    }
}
