// A survey of the line check on faults nobody wrote its rules for: random lines, levels, onsets,
// repairs, contacts that come and go and motions, from random start positions and phases,
// through the real scan cycle on the simulated rig. Not part of the suite (it judges, it does not
// pass or fail): build fault_scenario_survey and run it after a change to the rules, and compare
// its counts with those before.
//   EachKind     per kind of fault, how many of N runs name every cause, blame no other line and
//                never say the multiplexer (N=30; ONLY=kind, K=run, VERBOSE=1, TRACE=1)
//   MixedFaults  up to three random faults at once; counts false blames, multiplexer mentions,
//                repaired lines blamed, faults missed and jumps left unexplained (N=50, SEED)
#include "FaultScenario.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace {

// Draws random fault scenes, plays each through RunScenario on a fresh rig scene, words the
// findings at the end and prints how they compare with the faults that were put in. The first
// survey takes its scenes from named makers, which set the faults and the expectations together;
// the second draws up to three faults itself and keeps its own list of the truth. Scenes name
// lines by indicator, while reports index them from 0 with elevation following at 15, so indicator
// 53 becomes index 18 before any lookup. Nothing is asserted: the results are the printed counts.
int IndexOf(int indicator) {
    return indicator >= 50 ? 15 + indicator - 50 : indicator;
}
LineFault StuckF(bool active) {
    return {active ? LineFaultKind::StuckActive : LineFaultKind::StuckInactive};
}

// What a scene's findings must show at its end. The lists hold indicators, not report indices, and
// an empty list asks for nothing. Lines in the first four lists are also the ones that may be
// blamed without counting as a false blame, so a line named only in `since` would still count as
// one.
struct Want {
    std::vector<int> faulty;       // must read a fault now (any fault verdict)
    std::vector<int> swappedPairs; // pairs that must read Swapped (flattened)
    std::vector<int> repaired;     // must not read a fault now
    std::vector<int> intermittent; // must read Intermittent
    std::vector<int> since;        // must carry a since-time (stretches non-empty)
};

struct Built {
    FaultScenario f;
    Want want;
    std::string desc;
};

using Maker = std::function<Built(std::mt19937&)>;

// Both ends are included. The distribution is made anew for each call, so a draw depends only on
// the generator's state. How a distribution maps that state to numbers is left to the standard
// library, so counts are comparable only between builds that use the same one.
int Pick(std::mt19937& r, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(r);
}

// Speeds run from 2.0 to 6.0 in steps of 0.1, a draw of 37 giving 3.7. The speed is drawn before
// the direction; adding or moving a draw shifts everything drawn after it and so changes every
// scene that uses this.
ScenarioMotion AzMotion(std::mt19937& r) {
    const double speed = Pick(r, 20, 60) / 10.0;
    switch (Pick(r, 0, 1)) {
    case 0:
        return Moving(Turning(speed));
    default:
        return Moving(Turning(-speed));
    }
}

// Two different lines out of 0..8. The second is drawn again until it differs, since a line cannot
// be swapped with itself and two stuck faults on one line would leave one cause to find instead of
// two.
std::pair<int, int> TwoAzLines(std::mt19937& r) {
    const int a = Pick(r, 0, 8);
    int b = Pick(r, 0, 8);
    while (b == a)
        b = Pick(r, 0, 8);
    return {a, b};
}

// Each maker draws from the caller's generator by reference, so the caller's next draw continues
// where the maker stopped. The key is the name printed in the results and the text ONLY is matched
// against; the map runs the kinds in alphabetical order.
std::map<std::string, Maker> Makers() {
    std::map<std::string, Maker> m;
    m["two stuck az"] = [](std::mt19937& r) {
        Built b;
        auto [x, y] = TwoAzLines(r);
        const bool ax = Pick(r, 0, 1), ay = Pick(r, 0, 1);
        b.f.azimuth = AzMotion(r);
        // A change is the time in seconds, the line and its fault from then on; at 0 the fault is
        // there from the start.
        b.f.changes = {{0, x, StuckF(ax)}, {0, y, StuckF(ay)}};
        b.f.seconds = 150;
        b.want.faulty = {x, y};
        b.desc = "L" + std::to_string(x) + (ax ? " act" : " inact") + ", L" + std::to_string(y) +
                 (ay ? " act" : " inact");
        return b;
    };
    m["stuck + swap az"] = [](std::mt19937& r) {
        Built b;
        auto [x, y] = TwoAzLines(r);
        int z = Pick(r, 0, 8);
        // The stuck line is kept out of the swap, so that the pair can be required to read Swapped
        // and the stuck line just some fault.
        while (z == x || z == y)
            z = Pick(r, 0, 8);
        const bool ax = Pick(r, 0, 1);
        b.f.azimuth = AzMotion(r);
        b.f.changes = {{0, x, StuckF(ax)}, {0, y, {LineFaultKind::Swapped, z}}};
        b.f.seconds = 150;
        b.want.faulty = {x};
        b.want.swappedPairs = {y, z};
        b.desc = "L" + std::to_string(x) + (ax ? " act" : " inact") + ", L" + std::to_string(y) +
                 "/L" + std::to_string(z);
        return b;
    };
    m["stuck az, swap el"] = [](std::mt19937& r) {
        Built b;
        const int x = Pick(r, 0, 8);
        // Elevation lines are drawn from 50..56, so the pair lies on the other axis than the stuck
        // line. Both axes are given a motion here, as each carries a fault of its own.
        const int y = 50 + Pick(r, 0, 6);
        int z = 50 + Pick(r, 0, 6);
        while (z == y)
            z = 50 + Pick(r, 0, 6);
        const bool ax = Pick(r, 0, 1);
        b.f.azimuth = AzMotion(r);
        b.f.elevation = Moving(SweepingBetween(0, 90, Pick(r, 15, 40) / 10.0));
        b.f.changes = {{0, x, StuckF(ax)}, {0, y, {LineFaultKind::Swapped, z}}};
        b.f.seconds = 150;
        b.want.faulty = {x};
        b.want.swappedPairs = {y, z};
        b.desc = "L" + std::to_string(x) + (ax ? " act" : " inact") + ", L" + std::to_string(y) +
                 "/L" + std::to_string(z);
        return b;
    };
    m["stuck from 30 s"] = [](std::mt19937& r) {
        Built b;
        const int x = Pick(r, 0, 8);
        const bool ax = Pick(r, 0, 1);
        b.f.azimuth = AzMotion(r);
        b.f.changes = {{30, x, StuckF(ax)}};
        // The longer run leaves 150 s after the onset, as much as the kinds whose fault is there
        // from the start.
        b.f.seconds = 180;
        b.want.faulty = {x};
        b.desc = "L" + std::to_string(x) + (ax ? " act" : " inact") + " from 30 s";
        return b;
    };
    m["swap from 30 s"] = [](std::mt19937& r) {
        Built b;
        auto [y, z] = TwoAzLines(r);
        b.f.azimuth = AzMotion(r);
        b.f.changes = {{30, y, {LineFaultKind::Swapped, z}}};
        b.f.seconds = 180;
        b.want.swappedPairs = {y, z};
        // Only the line the change is put on must carry a since-time; its partner is not asked for
        // one.
        b.want.since = {y};
        b.desc = "L" + std::to_string(y) + "/L" + std::to_string(z) + " from 30 s";
        return b;
    };
    m["stuck repaired at 50 s"] = [](std::mt19937& r) {
        Built b;
        const int x = Pick(r, 0, 8);
        const bool ax = Pick(r, 0, 1);
        b.f.azimuth = AzMotion(r);
        // An empty fault takes the line's earlier one off. The 100 s that follow are the healthy
        // record in which the line has to be cleared.
        b.f.changes = {{0, x, StuckF(ax)}, {50, x, {}}};
        b.f.seconds = 150;
        b.want.repaired = {x};
        b.desc = "L" + std::to_string(x) + (ax ? " act" : " inact") + " repaired at 50 s";
        return b;
    };
    m["swap repaired at 50 s"] = [](std::mt19937& r) {
        Built b;
        auto [y, z] = TwoAzLines(r);
        b.f.azimuth = AzMotion(r);
        // The swap was put on y, so the repair is given for y alone; both lines must be free of
        // blame afterwards.
        b.f.changes = {{0, y, {LineFaultKind::Swapped, z}}, {50, y, {}}};
        b.f.seconds = 150;
        b.want.repaired = {y, z};
        b.desc = "L" + std::to_string(y) + "/L" + std::to_string(z) + " repaired at 50 s";
        return b;
    };
    m["stuck comes and goes"] = [](std::mt19937& r) {
        Built b;
        const int x = Pick(r, 0, 8);
        const bool ax = Pick(r, 0, 1);
        b.f.azimuth = AzMotion(r);
        b.f.changes = ComesAndGoes(x, StuckF(ax), 10, 20, 150);
        b.f.seconds = 150;
        // Stricter than `faulty`: a line that reads some other fault verdict fails here.
        b.want.intermittent = {x};
        b.desc = "L" + std::to_string(x) + (ax ? " act" : " inact") + " every 20 s";
        return b;
    };
    m["swap sweeping el"] = [](std::mt19937& r) {
        Built b;
        const int y = 50 + Pick(r, 0, 6);
        int z = 50 + Pick(r, 0, 6);
        while (z == y)
            z = 50 + Pick(r, 0, 6);
        b.f.elevation = Moving(SweepingBetween(0, 90, Pick(r, 15, 40) / 10.0));
        b.f.changes = {{0, y, {LineFaultKind::Swapped, z}}};
        b.f.seconds = 150;
        b.want.swappedPairs = {y, z};
        b.desc = "L" + std::to_string(y) + "/L" + std::to_string(z);
        return b;
    };
    m["swap by hand az"] = [](std::mt19937& r) {
        Built b;
        auto [y, z] = TwoAzLines(r);
        b.f.azimuth = ByHand(Pick(r, 0, 359), Pick(r, 120, 300), Pick(r, 20, 50) / 10.0);
        b.f.changes = {{0, y, {LineFaultKind::Swapped, z}}};
        b.f.seconds = 150;
        b.want.swappedPairs = {y, z};
        b.desc = "L" + std::to_string(y) + "/L" + std::to_string(z);
        return b;
    };
    return m;
}

} // namespace

// Runs every kind n times and judges each run only by its findings at the end. A run passes when
// no complaint was gathered in `why`.
TEST(FaultScenarioSurvey, EachKind) {
    const int n = std::getenv("N") ? std::atoi(std::getenv("N")) : 30;
    const char* only = std::getenv("ONLY");
    const bool verbose = std::getenv("VERBOSE") != nullptr;
    for (const auto& [kind, make] : Makers()) {
        // ONLY matches any part of a name: "stuck az" picks both "stuck az, swap el" and "two
        // stuck az".
        if (only && kind.find(only) == std::string::npos)
            continue;
        int pass = 0, mux = 0, falseBlame = 0;
        for (int k = 0; k < n; ++k) {
            // K must be below N to match a run. The printed total stays N, so with K=7 and the
            // default N the best result is 1/30.
            if (std::getenv("K") && k != std::atoi(std::getenv("K")))
                continue;
            // The seed depends on the run number alone (run 0 gets 13, run 1 gets 7932), so K
            // repeats a run exactly without playing those before it.
            std::mt19937 r(static_cast<unsigned>(k * 7919 + 13));
            Built b = make(r);
            // Braces evaluate from left to right, so these draws come in a fixed order, after all
            // those of the maker.
            const ScenarioVariant v{Pick(r, 0, 359), Pick(r, 0, 90), Pick(r, 0, 269), 1.0};
            LineCheckRigScene s;
            // Taken before the scenario runs, so that moments are told in whole seconds since the
            // start of the scene; 49.9 s reads "49s".
            const auto t0 = s.clock.Now();
            const MomentText moment = [&](std::chrono::steady_clock::time_point t) {
                return std::to_string(
                           static_cast<int>(std::chrono::duration<double>(t - t0).count())) +
                       "s";
            };
            std::string last;
            RunScenario(s, b.f, v, [&](const LineCheckReport&, double t) {
                if (!std::getenv("TRACE"))
                    return;
                // The findings are worded again with `moment`, in place of the report handed in,
                // so that the trace tells times the way the final report does. A summary is
                // printed only when it differs from the last one.
                const LineCheckReport now = WordFindings(s.check.Findings(), moment);
                if (now.summary != last) {
                    std::printf("  %6.1f s: %s\n", t, now.summary.substr(0, 300).c_str());
                    last = now.summary;
                }
            });
            const LineCheckReport rep = WordFindings(s.check.Findings(), moment);
            // Every line that had a fault at some time, repaired ones included: a repaired line
            // still blamed is reported as that and not as a false blame too.
            std::set<int> bad;
            for (int x : b.want.faulty)
                bad.insert(IndexOf(x));
            for (int x : b.want.swappedPairs)
                bad.insert(IndexOf(x));
            for (int x : b.want.repaired)
                bad.insert(IndexOf(x));
            for (int x : b.want.intermittent)
                bad.insert(IndexOf(x));
            std::string why;
            for (int x : b.want.faulty)
                if (!IsFault(rep.lines[IndexOf(x)].verdict))
                    why += " not-named(L" + std::to_string(x) + ": " +
                           rep.lines[IndexOf(x)].verdictText + ")";
            // Each line of the pair is looked up on its own, and only its verdict is compared, not
            // the partner it names.
            for (int x : b.want.swappedPairs)
                if (rep.lines[IndexOf(x)].verdict != LineVerdict::Swapped)
                    why += " not-swapped(L" + std::to_string(x) + ": " +
                           rep.lines[IndexOf(x)].verdictText + ")";
            for (int x : b.want.repaired)
                if (IsFault(rep.lines[IndexOf(x)].verdict))
                    why += " still-blamed(L" + std::to_string(x) + ": " +
                           rep.lines[IndexOf(x)].verdictText + ")";
            for (int x : b.want.intermittent)
                if (rep.lines[IndexOf(x)].verdict != LineVerdict::Intermittent)
                    why += " not-intermittent(L" + std::to_string(x) + ": " +
                           rep.lines[IndexOf(x)].verdictText + ")";
            // The stretches are read from the findings themselves. It is enough that there is one;
            // when it begins is not compared with the onset.
            const LineCheckFindings found = s.check.Findings();
            for (int x : b.want.since)
                if (found.lines[IndexOf(x)].stretches.Empty())
                    why += " no-since(L" + std::to_string(x) + ")";
            // This counts lines, not runs: two healthy lines blamed in one run add two, while the
            // multiplexer adds at most one a run.
            for (std::size_t i = 0; i < rep.lines.size(); ++i) {
                if (IsFault(rep.lines[i].verdict) && !bad.count(static_cast<int>(i))) {
                    why += " FALSE(" + rep.lines[i].name + ": " + rep.lines[i].verdictText + ")";
                    ++falseBlame;
                }
            }
            if (Says(rep, "multiplexer")) {
                why += " MUX";
                ++mux;
            }
            if (why.empty())
                ++pass;
            if (verbose && !why.empty()) {
                std::printf("  [%s] k=%d %s (%s):%s\n     %s\n", kind.c_str(), k, b.desc.c_str(),
                            v.Name().c_str(), why.c_str(), rep.summary.substr(0, 350).c_str());
            }
        }
        std::printf("%-24s pass %d/%d  false-blame %d  mux %d\n", kind.c_str(), pass, n, falseBlame,
                    mux);
    }
}

namespace {

// One fault as it was put in, kept to judge the report by. `repaired` and `intermittent` are never
// both set; with neither, the fault is still there at the end and has to be found.
struct MixedTruth {
    int line;      // indicator
    int partner;   // swap partner or -1
    bool repaired; // off at the end for good
    bool intermittent;
};

} // namespace

TEST(FaultScenarioSurvey, MixedFaults) {
    const int n = std::getenv("N") ? std::atoi(std::getenv("N")) : 50;
    const unsigned seed0 =
        std::getenv("SEED") ? static_cast<unsigned>(std::atoi(std::getenv("SEED"))) : 1;
    const bool verbose = std::getenv("VERBOSE") != nullptr;
    int falseBlame = 0, mux = 0, missed = 0, repairedBlamed = 0, runs = 0, remainder = 0;
    for (int k = 0; k < n; ++k) {
        // Runs take consecutive seeds, and the seed is printed with the run: what SEED=1 shows as
        // seed 5 can be replayed alone with SEED=5 and N=1.
        const unsigned seed = seed0 + static_cast<unsigned>(k);
        std::mt19937 rnd(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
        FaultScenario f;
        f.seconds = 160;
        const double azSpeed = pick(10, 60) / 10.0;
        const double elSpeed = pick(10, 40) / 10.0;
        switch (pick(0, 3)) {
        case 0:
            f.azimuth = Moving(Turning(azSpeed));
            break;
        case 1:
            f.azimuth = Moving(Turning(-azSpeed));
            break;
        case 2:
            // The two ends are drawn from ranges that do not meet, so the sweep covers at least 50
            // and its lower end comes first.
            f.azimuth = Moving(SweepingBetween(pick(0, 150), pick(200, 359), azSpeed));
            break;
        default:
            f.azimuth = ByHand(pick(0, 359), pick(40, 200), azSpeed);
            break;
        }
        switch (pick(0, 2)) {
        case 0:
            f.elevation = Moving(SweepingBetween(0, 90, elSpeed));
            break;
        case 1:
            f.elevation = Moving(Turning(elSpeed));
            break;
        default:
            f.elevation = ByHand(pick(0, 60), pick(30, 90), elSpeed);
            break;
        }
        std::vector<MixedTruth> truth;
        std::set<int> used;
        // This is the number of tries, not of faults: a try that hits a line already used, or a
        // swap that draws its own line as partner, is dropped and not drawn again. A scene can
        // therefore end up with fewer faults, even none.
        const int faults = pick(1, 3);
        std::string desc;
        for (int i = 0; i < faults; ++i) {
            const bool el = pick(0, 2) == 0;
            const int line = el ? 50 + pick(0, 6) : pick(0, 8);
            // No line takes part in two faults, so each line has one truth to be judged by.
            if (used.count(line))
                continue;
            LineFault fault;
            int partner = -1;
            const int kind = pick(0, 2);
            if (kind == 0)
                fault = {LineFaultKind::StuckActive};
            else if (kind == 1)
                fault = {LineFaultKind::StuckInactive};
            else {
                partner = el ? 50 + pick(0, 6) : pick(0, 8);
                // Given up before `line` is marked as used, so a later try may still take it.
                if (partner == line || used.count(partner))
                    continue;
                fault = {LineFaultKind::Swapped, partner};
                used.insert(partner);
            }
            used.insert(line);
            // 1 is a late onset, 2 a repair, 3 a fault that comes and goes; 0, 4 and 5 all mean
            // there from start to end, which makes that half of the draws. In 160 s the latest
            // onset leaves 100 s of fault and the latest repair 80 s without it.
            const int timing = pick(0, 5);
            double onset = 0;
            bool repaired = false, intermittent = false;
            if (timing == 1)
                onset = pick(20, 60);
            if (timing == 2) {
                f.changes.push_back({0, line, fault});
                // The cast is needed because braces refuse to turn an int variable or result into
                // a double.
                f.changes.push_back({static_cast<double>(pick(40, 80)), line, {}});
                repaired = true;
            } else if (timing == 3) {
                auto c = ComesAndGoes(line, fault, pick(5, 20), pick(15, 25), f.seconds);
                f.changes.insert(f.changes.end(), c.begin(), c.end());
                intermittent = true;
            } else
                f.changes.push_back({onset, line, fault});
            truth.push_back({line, partner, repaired, intermittent});
            desc +=
                " L" + std::to_string(line) +
                (partner >= 0 ? "/L" + std::to_string(partner) : (kind == 0 ? " act" : " inact")) +
                (timing == 1   ? " from " + std::to_string(static_cast<int>(onset))
                 : timing == 2 ? " repaired"
                 : timing == 3 ? " intermittent"
                               : "");
        }
        // Changes were added fault by fault, so their times may run 0, 60, 0. The stable sort puts
        // them in order of time and keeps those of equal time as they were added.
        std::stable_sort(f.changes.begin(), f.changes.end(),
                         [](const FaultChange& a, const FaultChange& b) { return a.at < b.at; });
        // One scene in five is made healthy, whatever was drawn. The truth is cleared along with
        // the changes, so that nothing counts as missed and any fault verdict is a false blame.
        if (pick(0, 4) == 0) {
            f.changes.clear();
            truth.clear();
            desc = " healthy";
        }
        const ScenarioVariant v{pick(0, 359), pick(0, 90), pick(0, 269), 1.0};
        LineCheckRigScene s;
        const auto t0 = s.clock.Now();
        const MomentText moment = [&](std::chrono::steady_clock::time_point t) {
            return std::to_string(static_cast<int>(std::chrono::duration<double>(t - t0).count())) +
                   "s";
        };
        std::string last;
        RunScenario(s, f, v, [&](const LineCheckReport&, double t) {
            if (!std::getenv("TRACE"))
                return;
            const LineCheckReport now = WordFindings(s.check.Findings(), moment);
            if (now.summary != last) {
                std::printf("  %6.1f s: %s\n", t, now.summary.substr(0, 300).c_str());
                last = now.summary;
            }
        });
        const LineCheckReport r = WordFindings(s.check.Findings(), moment);
        ++runs;
        // Both lines of a swap belong here, and so do repaired and intermittent lines: blaming one
        // of them is never counted as false.
        std::set<int> faulty;
        for (const MixedTruth& t : truth) {
            faulty.insert(IndexOf(t.line));
            if (t.partner >= 0)
                faulty.insert(IndexOf(t.partner));
        }
        std::string problems;
        for (const LineReport& l : r.lines) {
            // The distance from the first report is the line's index, the same numbering IndexOf
            // gives.
            const int i = static_cast<int>(&l - &r.lines[0]);
            if (IsFault(l.verdict) && !faulty.count(i)) {
                ++falseBlame;
                problems += " FALSE(" + l.name + ": " + l.verdictText + ")";
            }
        }
        for (const MixedTruth& t : truth) {
            const LineReport& l = r.lines[static_cast<std::size_t>(IndexOf(t.line))];
            if (t.repaired && IsFault(l.verdict)) {
                ++repairedBlamed;
                problems += " REPAIRED-BLAMED(" + l.name + ": " + l.verdictText + ")";
            }
            // Any fault verdict counts as found, and for a swap one on either line is enough: with
            // L3/L5 swapped, blaming only L5 is no miss. Intermittent faults are left out, as they
            // may be off at the end.
            if (!t.repaired && !t.intermittent && !IsFault(l.verdict) &&
                (t.partner < 0 ||
                 !IsFault(r.lines[static_cast<std::size_t>(IndexOf(t.partner))].verdict))) {
                ++missed;
                problems += " missed(" + l.name + ": " + l.verdictText + ")";
            }
        }
        if (Says(r, "multiplexer")) {
            ++mux;
            problems += " MUX";
        }
        // These are pieces of the report's own wording. If that wording changes, they must change
        // with it, or the count silently drops to 0; the same goes for "multiplexer".
        if (Says(r, "do not explain") || Says(r, "explains it yet")) {
            ++remainder;
            problems += " remainder";
        }
        // find_first_of looks for any one of these letters, which begin the tags FALSE,
        // REPAIRED-BLAMED, MUX and remainder; the m of "missed" is not among them. The whole text
        // is searched, names and verdicts included. A new tag needs a letter here to be shown
        // without VERBOSE.
        if (verbose || problems.find_first_of("FRMr") != std::string::npos) {
            std::printf("seed %u:%s [%s]%s\n  %s\n", seed, desc.c_str(), v.Name().c_str(),
                        problems.c_str(), r.summary.substr(0, 400).c_str());
        }
    }
    std::printf(
        "runs %d: false blame %d, multiplexer %d, repaired blamed %d, missed %d, remainder %d\n",
        runs, falseBlame, mux, repairedBlamed, missed, remainder);
}
