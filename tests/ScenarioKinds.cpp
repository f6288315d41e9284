/*
 * Plays named kinds of fault many times with random lines, speeds and positions, and prints for
 * each kind how many runs ended in the report wanted. A maker returns the scenario together with
 * what the report must say about its lines; Run plays it on a new scene, compares, and collects
 * every mismatch in `why`. A run passes when `why` stays empty, and nothing is asserted. N sets
 * the runs for each kind, ONLY picks kinds by a part of their name, and K plays a single run.
 */
#include "FaultScenario.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace {

// Elevation lines follow at 15 in the report: L50 is 15 and L56 is 21, while azimuth lines keep
// their number.
int IndexOf(int indicator) { return indicator >= 50 ? 15 + indicator - 50 : indicator; }
LineFault StuckF(bool active) { return {active ? LineFaultKind::StuckActive : LineFaultKind::StuckInactive}; }

// Holds indicator numbers, which Run turns into report places through IndexOf. A line in none of
// the first four lists must not read a fault at all. `since` excuses nothing, so a line named
// there has to be in another list as well.
struct Want {
    std::vector<int> faulty;        // must read a fault now (any fault verdict)
    std::vector<int> swappedPairs;  // pairs that must read Swapped (flattened)
    std::vector<int> repaired;      // must not read a fault now
    std::vector<int> intermittent;  // must read Intermittent
    std::vector<int> since;         // must carry a since-time (stretches non-empty)
};

// What a maker leaves unset in `f`, such as the elevation's motion, keeps FaultScenario's own
// default.
struct Built {
    FaultScenario f;
    Want want;
    std::string desc;
};

using Maker = std::function<Built(std::mt19937&)>;

// Both ends are included. The generator is passed by reference, so a maker and Run draw from one
// sequence, and an extra draw in a maker also changes the variant its run gets.
int Pick(std::mt19937& r, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); }

// Speeds go from 2.0 to 6.0 in tenths, in either direction. The axis turns and does not sweep.
ScenarioMotion AzMotion(std::mt19937& r) {
    const double speed = Pick(r, 20, 60) / 10.0;
    switch (Pick(r, 0, 1)) {
    case 0: return Moving(Turning(speed));
    default: return Moving(Turning(-speed));
    }
}

// Two different lines out of L0 to L8; the second is drawn again until it differs, since a line
// swapped with itself would be no fault.
std::pair<int, int> TwoAzLines(std::mt19937& r) {
    const int a = Pick(r, 0, 8);
    int b = Pick(r, 0, 8);
    while (b == a) b = Pick(r, 0, 8);
    return {a, b};
}

// The key is what ONLY is matched against and what the result line shows. A map is walked in key
// order, so the kinds run alphabetically and not in the order written here.
std::map<std::string, Maker> Makers() {
    std::map<std::string, Maker> m;
    m["two stuck az"] = [](std::mt19937& r) {
        Built b;
        auto [x, y] = TwoAzLines(r);
        const bool ax = Pick(r, 0, 1), ay = Pick(r, 0, 1);
        b.f.azimuth = AzMotion(r);
        b.f.changes = {{0, x, StuckF(ax)}, {0, y, StuckF(ay)}};
        b.f.seconds = 150;
        b.want.faulty = {x, y};
        b.desc = "L" + std::to_string(x) + (ax ? " act" : " inact") + ", L" + std::to_string(y) + (ay ? " act" : " inact");
        return b;
    };
    // All three lines must differ, so the swap's partner is drawn again until it is neither the
    // stuck line nor the other swapped one. The stuck line may read any fault, but both swapped
    // ones must read exactly Swapped.
    m["stuck + swap az"] = [](std::mt19937& r) {
        Built b;
        auto [x, y] = TwoAzLines(r);
        int z = Pick(r, 0, 8);
        while (z == x || z == y) z = Pick(r, 0, 8);
        const bool ax = Pick(r, 0, 1);
        b.f.azimuth = AzMotion(r);
        b.f.changes = {{0, x, StuckF(ax)}, {0, y, {LineFaultKind::Swapped, z}}};
        b.f.seconds = 150;
        b.want.faulty = {x};
        b.want.swappedPairs = {y, z};
        b.desc = "L" + std::to_string(x) + (ax ? " act" : " inact") + ", L" + std::to_string(y) + "/L" + std::to_string(z);
        return b;
    };
    // The faults sit on different axes, so both must move: azimuth turns and elevation sweeps from
    // 0 to 90 at 1.5 to 4.0.
    m["stuck az, swap el"] = [](std::mt19937& r) {
        Built b;
        const int x = Pick(r, 0, 8);
        const int y = 50 + Pick(r, 0, 6);
        int z = 50 + Pick(r, 0, 6);
        while (z == y) z = 50 + Pick(r, 0, 6);
        const bool ax = Pick(r, 0, 1);
        b.f.azimuth = AzMotion(r);
        b.f.elevation = Moving(Sweeping(0, 90, Pick(r, 15, 40) / 10.0));
        b.f.changes = {{0, x, StuckF(ax)}, {0, y, {LineFaultKind::Swapped, z}}};
        b.f.seconds = 150;
        b.want.faulty = {x};
        b.want.swappedPairs = {y, z};
        b.desc = "L" + std::to_string(x) + (ax ? " act" : " inact") + ", L" + std::to_string(y) + "/L" + std::to_string(z);
        return b;
    };
    // The run lasts 180 s, so that after 30 healthy seconds the fault has the same 150 s to show
    // as one present from the start.
    m["stuck from 30 s"] = [](std::mt19937& r) {
        Built b;
        const int x = Pick(r, 0, 8);
        const bool ax = Pick(r, 0, 1);
        b.f.azimuth = AzMotion(r);
        b.f.changes = {{30, x, StuckF(ax)}};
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
        // Asks for a recorded stretch on the first line of the pair only.
        b.want.since = {y};
        b.desc = "L" + std::to_string(y) + "/L" + std::to_string(z) + " from 30 s";
        return b;
    };
    // After the repair 100 s are left, in which the verdict on the line has to clear.
    m["stuck repaired at 50 s"] = [](std::mt19937& r) {
        Built b;
        const int x = Pick(r, 0, 8);
        const bool ax = Pick(r, 0, 1);
        b.f.azimuth = AzMotion(r);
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
        // The swap was set on y alone, so taking it off y ends it for both lines, and both must
        // read clear.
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
        // The last argument is the run's length, the same 150 as `seconds` below; keep them equal.
        b.f.changes = ComesAndGoes(x, StuckF(ax), 10, 20, 150);
        b.f.seconds = 150;
        b.want.intermittent = {x};
        b.desc = "L" + std::to_string(x) + (ax ? " act" : " inact") + " every 20 s";
        return b;
    };
    m["swap sweeping el"] = [](std::mt19937& r) {
        Built b;
        const int y = 50 + Pick(r, 0, 6);
        int z = 50 + Pick(r, 0, 6);
        while (z == y) z = 50 + Pick(r, 0, 6);
        b.f.elevation = Moving(Sweeping(0, 90, Pick(r, 15, 40) / 10.0));
        b.f.changes = {{0, y, {LineFaultKind::Swapped, z}}};
        b.f.seconds = 150;
        b.want.swappedPairs = {y, z};
        b.desc = "L" + std::to_string(y) + "/L" + std::to_string(z);
        return b;
    };
    m["swap by hand az"] = [](std::mt19937& r) {
        Built b;
        auto [y, z] = TwoAzLines(r);
        // The language leaves open in which order the three draws are made, so the same k can give
        // another motion with another compiler.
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

TEST(ScenarioKinds, Run) {
    const int n = std::getenv("N") ? std::atoi(std::getenv("N")) : 30;
    const char* only = std::getenv("ONLY");
    const bool verbose = std::getenv("VERBOSE") != nullptr;
    for (const auto& [kind, make] : Makers()) {
        if (only && kind.find(only) == std::string::npos) continue;
        int pass = 0, mux = 0, falseBlame = 0;
        for (int k = 0; k < n; ++k) {
            // With K set, the other runs are skipped but the tally still counts out of N: a single
            // passing run shows as 1/30 by default.
            if (std::getenv("K") && k != std::atoi(std::getenv("K"))) continue;
            // The seed depends on k alone, 13 for k=0 and 7932 for k=1, so run k of a kind is the
            // same whatever N and ONLY are.
            std::mt19937 r(static_cast<unsigned>(k * 7919 + 13));
            Built b = make(r);
            const ScenarioVariant v{Pick(r, 0, 359), Pick(r, 0, 90), Pick(r, 0, 269), 1.0};
            LineCheckRigScene s;
            const auto t0 = s.clock.Now();
            const MomentText moment = [&](std::chrono::steady_clock::time_point t) {
                return std::to_string(static_cast<int>(std::chrono::duration<double>(t - t0).count())) + "s";
            };
            std::string last;
            RunScenario(s, b.f, v, [&](const LineCheckReport&, double t) {
                if (!std::getenv("TRACE")) return;
                const LineCheckReport now = WordFindings(s.check.Findings(), moment);
                if (now.summary != last) {
                    std::printf("  %6.1f s: %s\n", t, now.summary.substr(0, 300).c_str());
                    last = now.summary;
                }
            });
            const LineCheckReport rep = WordFindings(s.check.Findings(), moment);
            // Lines that may not count as a false blame. Repaired ones are included because they
            // are reported as still-blamed below, and would otherwise be reported twice.
            std::set<int> bad;
            for (int x : b.want.faulty) bad.insert(IndexOf(x));
            for (int x : b.want.swappedPairs) bad.insert(IndexOf(x));
            for (int x : b.want.repaired) bad.insert(IndexOf(x));
            for (int x : b.want.intermittent) bad.insert(IndexOf(x));
            std::string why;
            for (int x : b.want.faulty) if (!IsFault(rep.lines[IndexOf(x)].verdict)) why += " not-named(L" + std::to_string(x) + ": " + rep.lines[IndexOf(x)].verdictText + ")";
            for (int x : b.want.swappedPairs) if (rep.lines[IndexOf(x)].verdict != LineVerdict::Swapped) why += " not-swapped(L" + std::to_string(x) + ": " + rep.lines[IndexOf(x)].verdictText + ")";
            for (int x : b.want.repaired) if (IsFault(rep.lines[IndexOf(x)].verdict)) why += " still-blamed(L" + std::to_string(x) + ": " + rep.lines[IndexOf(x)].verdictText + ")";
            for (int x : b.want.intermittent) if (rep.lines[IndexOf(x)].verdict != LineVerdict::Intermittent) why += " not-intermittent(L" + std::to_string(x) + ": " + rep.lines[IndexOf(x)].verdictText + ")";
            // Stretches are read from the findings themselves, not from the worded report.
            const LineCheckFindings found = s.check.Findings();
            for (int x : b.want.since) if (found.lines[IndexOf(x)].stretches.Empty()) why += " no-since(L" + std::to_string(x) + ")";
            for (std::size_t i = 0; i < rep.lines.size(); ++i) {
                // Counts lines and not runs, so one run can add several.
                if (IsFault(rep.lines[i].verdict) && !bad.count(static_cast<int>(i))) { why += " FALSE(" + rep.lines[i].name + ": " + rep.lines[i].verdictText + ")"; ++falseBlame; }
            }
            if (Says(rep, "multiplexer")) { why += " MUX"; ++mux; }
            if (why.empty()) ++pass;
            if (verbose && !why.empty()) {
                // Prints failed runs only. The k shown, given back as K together with ONLY and
                // TRACE, replays that run and shows how its summary developed.
                std::printf("  [%s] k=%d %s (%s):%s\n     %s\n", kind.c_str(), k, b.desc.c_str(), v.Name().c_str(), why.c_str(), rep.summary.substr(0, 350).c_str());
            }
        }
        std::printf("%-24s pass %d/%d  false-blame %d  mux %d\n", kind.c_str(), pass, n, falseBlame, mux);
    }
}
