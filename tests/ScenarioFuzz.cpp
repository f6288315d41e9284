/*
 * Draws motions and faults at random, plays each scenario for 160 s and counts where the final
 * report disagrees with the faults put in. Every fault goes both into the scenario's changes and
 * into a Truth, and after the run the verdicts are held against the Truths. The counts are printed
 * and not asserted. N sets the number of runs and SEED the first seed, so a printed seed can be
 * played again alone with N=1; VERBOSE prints every run and TRACE the summary as it changes.
 */
#include "FaultScenario.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

struct Truth {
    int line;       // indicator
    int partner;    // swap partner or -1
    bool repaired;  // off at the end for good
    bool intermittent;
};

// Turns an indicator number into a place in the report's lines, where elevation starts at 15: L8
// is 8, L50 is 15 and L56 is 21.
int IndexOf(int indicator) { return indicator >= 50 ? 15 + indicator - 50 : indicator; }

} // namespace

TEST(ScenarioFuzz, Run) {
    const int n = std::getenv("N") ? std::atoi(std::getenv("N")) : 50;
    const unsigned seed0 = std::getenv("SEED") ? static_cast<unsigned>(std::atoi(std::getenv("SEED"))) : 1;
    const bool verbose = std::getenv("VERBOSE") != nullptr;
    int falseBlame = 0, mux = 0, missed = 0, repairedBlamed = 0, runs = 0, remainder = 0;
    for (int k = 0; k < n; ++k) {
        const unsigned seed = seed0 + static_cast<unsigned>(k);
        std::mt19937 rnd(seed);
        // Both ends are included. All draws of a run come from one generator, so adding or moving
        // a draw changes every later one and gives old seeds other scenarios. Another standard
        // library may also draw different numbers from the same seed.
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
        FaultScenario f;
        f.seconds = 160;
        const double azSpeed = pick(10, 60) / 10.0;
        const double elSpeed = pick(10, 40) / 10.0;
        switch (pick(0, 3)) {
        case 0: f.azimuth = Moving(Turning(azSpeed)); break;
        case 1: f.azimuth = Moving(Turning(-azSpeed)); break;
        case 2: f.azimuth = Moving(Sweeping(pick(0, 150), pick(200, 359), azSpeed)); break;
        default: f.azimuth = ByHand(pick(0, 359), pick(40, 200), azSpeed); break;
        }
        switch (pick(0, 2)) {
        case 0: f.elevation = Moving(Sweeping(0, 90, elSpeed)); break;
        case 1: f.elevation = Moving(Turning(elSpeed)); break;
        default: f.elevation = ByHand(pick(0, 60), pick(30, 90), elSpeed); break;
        }
        std::vector<Truth> truth;
        std::set<int> used;
        const int faults = pick(1, 3);
        std::string desc;
        for (int i = 0; i < faults; ++i) {
            const bool el = pick(0, 2) == 0;
            const int line = el ? 50 + pick(0, 6) : pick(0, 8);
            // A line carries at most one fault, so a repeated draw is dropped and not drawn again.
            // A run can thus have fewer faults than `faults` says, or none if its swaps drew
            // themselves as partner.
            if (used.count(line)) continue;
            LineFault fault;
            int partner = -1;
            const int kind = pick(0, 2);
            if (kind == 0) fault = {LineFaultKind::StuckActive};
            else if (kind == 1) fault = {LineFaultKind::StuckInactive};
            else {
                partner = el ? 50 + pick(0, 6) : pick(0, 8);
                if (partner == line || used.count(partner)) continue;
                fault = {LineFaultKind::Swapped, partner};
                used.insert(partner);
            }
            used.insert(line);
            // Values 0, 4 and 5 all leave the fault on from the start to the end, so half of the
            // draws do; 1 starts it late, 2 repairs it and 3 lets it come and go.
            const int timing = pick(0, 5);
            double onset = 0;
            bool repaired = false, intermittent = false;
            if (timing == 1) onset = pick(20, 60);
            if (timing == 2) { f.changes.push_back({0, line, fault}); f.changes.push_back({static_cast<double>(pick(40, 80)), line, {}}); repaired = true; }
            else if (timing == 3) { auto c = ComesAndGoes(line, fault, pick(5, 20), pick(15, 25), f.seconds); f.changes.insert(f.changes.end(), c.begin(), c.end()); intermittent = true; }
            else f.changes.push_back({onset, line, fault});
            truth.push_back({line, partner, repaired, intermittent});
            desc += " L" + std::to_string(line) + (partner >= 0 ? "/L" + std::to_string(partner) : (kind == 0 ? " act" : " inact")) +
                    (timing == 1 ? " from " + std::to_string(static_cast<int>(onset)) : timing == 2 ? " repaired" : timing == 3 ? " intermittent" : "");
        }
        // The list was filled fault by fault, so its times can jump back, as in 0, 60, 0. The
        // stable sort keeps changes of the same moment in the order they were drawn.
        std::stable_sort(f.changes.begin(), f.changes.end(), [](const FaultChange& a, const FaultChange& b) { return a.at < b.at; });
        // About one run in five drops its faults again. The truth must go with them, so that any
        // line blamed then counts as false.
        if (pick(0, 4) == 0) {
            f.changes.clear();
            truth.clear();
            desc = " healthy";
        }
        const ScenarioVariant v{pick(0, 359), pick(0, 90), pick(0, 269), 1.0};
        LineCheckRigScene s;
        const auto t0 = s.clock.Now();
        const MomentText moment = [&](std::chrono::steady_clock::time_point t) {
            return std::to_string(static_cast<int>(std::chrono::duration<double>(t - t0).count())) + "s";
        };
        std::string last;
        RunScenario(s, f, v, [&](const LineCheckReport&, double t) {
            if (!std::getenv("TRACE")) return;
            const LineCheckReport now = WordFindings(s.check.Findings(), moment);
            if (now.summary != last) {
                std::printf("  %6.1f s: %s\n", t, now.summary.substr(0, 300).c_str());
                last = now.summary;
            }
        });
        const LineCheckReport r = WordFindings(s.check.Findings(), moment);
        ++runs;
        // Holds both lines of a swap, and repaired and intermittent lines too: blaming one of
        // those is not a false blame, and a repaired one has its own count.
        std::set<int> faulty;
        for (const Truth& t : truth) {
            faulty.insert(IndexOf(t.line));
            if (t.partner >= 0) faulty.insert(IndexOf(t.partner));
        }
        std::string problems;
        for (const LineReport& l : r.lines) {
            // `l` refers into the list itself, so its distance from the first element is its
            // index; a copy would break this.
            const int i = static_cast<int>(&l - &r.lines[0]);
            if (IsFault(l.verdict) && !faulty.count(i)) { ++falseBlame; problems += " FALSE(" + l.name + ": " + l.verdictText + ")"; }
        }
        for (const Truth& t : truth) {
            const LineReport& l = r.lines[static_cast<std::size_t>(IndexOf(t.line))];
            if (t.repaired && IsFault(l.verdict)) { ++repairedBlamed; problems += " REPAIRED-BLAMED(" + l.name + ": " + l.verdictText + ")"; }
            // Only a fault still present at the end can be missed, and for a swap it is enough
            // that either of the two lines is blamed.
            if (!t.repaired && !t.intermittent && !IsFault(l.verdict) && (t.partner < 0 || !IsFault(r.lines[static_cast<std::size_t>(IndexOf(t.partner))].verdict))) { ++missed; problems += " missed(" + l.name + ": " + l.verdictText + ")"; }
        }
        // These two counts rest on the report's wording; if that is reworded, they fall to 0
        // without a failure.
        if (Says(r, "multiplexer")) { ++mux; problems += " MUX"; }
        if (Says(r, "do not explain") || Says(r, "explains it yet")) { ++remainder; problems += " remainder"; }
        // The letters stand for the tags FALSE, REPAIRED-BLAMED, MUX and remainder. A new tag
        // needs one of them to get its run printed without VERBOSE.
        if (verbose || problems.find_first_of("FRMr") != std::string::npos) {
            std::printf("seed %u:%s [%s]%s\n  %s\n", seed, desc.c_str(), v.Name().c_str(), problems.c_str(), r.summary.substr(0, 400).c_str());
        }
    }
    std::printf("runs %d: false blame %d, multiplexer %d, repaired blamed %d, missed %d, remainder %d\n", runs, falseBlame, mux, repairedBlamed, missed, remainder);
}
