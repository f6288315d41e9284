#include "CauseChoice.h"

#include <algorithm>

namespace {

// A line that kept still while its neighbour changed this often behaved oddly (a healthy
// line and its neighbour take turns, unless sampling hides one of them).
constexpr int QuietWhileNeighbourMoves = 8;
// A line that never changed while its neighbour changed this often is named stuck from its first
// jump on, when freeing it takes the jumps in.
constexpr int StillWhileNeighbourMoves = 2;
// Reversals within which a freed line and a pair explain the jumps equally evenly.
constexpr int EvenMargin = 2;
// Changes more than the line below that no healthy line makes (a wrap that changes several lines
// at once gives one or two).
constexpr int FasterThanBelow = 4;

int OddLines(const Hypothesis& h, bool elevation, const LineRules& rules) {
    const auto odd = [&](int bit) {
        const LineEvidence& e = rules.Line(bit);
        return e.missed > 0 || e.longestStill >= QuietWhileNeighbourMoves ? 1 : 0;
    };
    switch (h.kind) {
    case Hypothesis::Kind::FreedLine:
        return odd(h.a);
    case Hypothesis::Kind::Swap:
        return odd(h.a) + odd(h.b);
    case Hypothesis::Kind::CrossSwap:
        return odd(elevation ? h.b : h.a);
    default:
        return 0;
    }
}

// Of causes that explain the jumps equally well, those that take in most of the lines of the
// axis that behaved oddly on their own: missed changes they should have made, or sat still
// while their neighbour changed many times. All of them when none takes in any such line.
std::vector<Hypothesis> CoveringMisses(const std::vector<Hypothesis>& causes, bool elevation,
                                       const LineRules& rules) {
    std::vector<Hypothesis> covering;
    int most = 0;
    for (const Hypothesis& h : causes) {
        const int count = OddLines(h, elevation, rules);
        if (count > most) {
            most = count;
            covering.clear();
        }
        if (count == most) {
            covering.push_back(h);
        }
    }
    return most > 0 ? covering : causes;
}

// A pair across the axes that both axes' re-readings name.
void FindCrossSwap(const std::array<Explanation, 2>& x, std::array<Resolution, 2>& result) {
    if (x[0].kind != Explanation::Kind::Open || x[1].kind != Explanation::Kind::Open) {
        return;
    }
    for (const Candidate& c : x[0].candidates) {
        if (c.h.kind != Hypothesis::Kind::CrossSwap) {
            continue;
        }
        for (const Candidate& d : x[1].candidates) {
            if (d.h == c.h) {
                result[0] = result[1] =
                    Resolution{Resolution::Kind::Found, {c.h}, {}, {}, 0, {}, {}, {}, false};
                return;
            }
        }
    }
}

// A line that never changed while its neighbour did, whose freeing takes in some of the jumps:
// the rest are jumps of the motion itself between cycles far apart, which no single cause
// takes in. A stuck line named on that evidence stays named through them.
std::optional<int> StuckLineTakingInJumps(const Explanation& x, const LineRules& rules) {
    std::optional<int> found;
    for (const int bit : x.reducingLines) {
        const LineEvidence& e = rules.Line(bit);
        if (e.changes == 0 && e.neighbourChanges >= StillWhileNeighbourMoves) {
            if (found) {
                return std::nullopt;
            }
            found = bit;
        }
    }
    return found;
}

// The candidates of one open axis that switch least and run most evenly, and whether they name
// its cause. A pair read over stretches needs the more bad cycles the more often it switched.
Resolution ChooseAmong(const Explanation& x, bool elevation, const AxisReading& axis) {
    Resolution r{Resolution::Kind::Unexplained, {}, {}, {}, 0, {}, {}, {}, false};
    std::vector<Candidate> c;
    bool pairExplains = false;
    for (const Candidate& candidate : x.candidates) {
        if (axis.path->Bad() >= HypothesisTests::MinimumEvidence * (candidate.switches + 1) ||
            candidate.switches == 0) {
            c.push_back(candidate);
            pairExplains = pairExplains || (candidate.switches == 0 &&
                                            candidate.h.kind != Hypothesis::Kind::FreedLine);
        }
    }
    // A line that goes to and fro, freed, explains the jumps; so does the pair it forms with a
    // line that kept still where it should have changed: the two ends of a swap with a fast line.
    // When both lines of a pair behaved oddly on their own, the pair takes in both and the freed
    // line yields to it.
    // (A line kept still while the axis stood is nothing odd: only one that kept still while
    // its neighbour went on changing, changed less than the line above it, or missed a passage,
    // counts.)
    const auto missedChanges = [&](int bit) {
        const LineEvidence& e = axis.rules->Line(bit);
        // Against a line above that changes in step with the motion, not one that floats.
        const bool quieterThanAbove =
            bit + 1 < axis.rules->Lines() && axis.rules->Line(bit + 1).floatingWindows == 0 &&
            e.changes + FasterThanBelow < axis.rules->Line(bit + 1).changes;
        return e.missed > 0 || e.longestStill >= QuietWhileNeighbourMoves || quieterThanAbove;
    };
    // Went to and fro: floating windows, missed passages, or more changes than the line below
    // it, which in either code changes at least as often as any line above it.
    const auto wentToAndFro = [&](int bit) {
        const LineEvidence& e = axis.rules->Line(bit);
        const bool busierThanBelow =
            bit > 0 && e.changes > axis.rules->Line(bit - 1).changes + FasterThanBelow;
        return e.floatingWindows > 0 || e.missed > 0 || busierThanBelow;
    };
    std::vector<int> pairedOdd;
    for (const Candidate& candidate : c) {
        const Hypothesis& h = candidate.h;
        if (h.kind == Hypothesis::Kind::Swap && ((missedChanges(h.a) && wentToAndFro(h.b)) ||
                                                 (missedChanges(h.b) && wentToAndFro(h.a)))) {
            pairedOdd.push_back(h.a);
            pairedOdd.push_back(h.b);
        }
    }
    std::erase_if(c, [&](const Candidate& candidate) {
        return candidate.h.kind == Hypothesis::Kind::FreedLine &&
               std::find(pairedOdd.begin(), pairedOdd.end(), candidate.h.a) != pairedOdd.end();
    });
    if (pairExplains) {
        // A pair read exchanged all along makes the record smooth with no choice left; a line
        // that changes, freed, chooses its level in every cycle and runs smoother still (a pair
        // read over stretches chooses where to switch, and is no better). The pair is the finding;
        // the freed line only where it behaved oddly on its own (never changed, missed passages,
        // went to and fro).
        std::erase_if(c, [&](const Candidate& candidate) {
            return candidate.h.kind == Hypothesis::Kind::FreedLine &&
                   !OddOnItsOwn(axis.rules->Line(candidate.h.a));
        });
    }
    if (c.empty()) {
        if (const std::optional<int> bit = StuckLineTakingInJumps(x, *axis.rules)) {
            r.kind = Resolution::Kind::Found;
            r.causes = {Hypothesis{Hypothesis::Kind::FreedLine, elevation, *bit, 0}};
        }
        return r;
    }
    // A freed line chooses its level in every cycle, so it runs a little more evenly than a
    // pair that fits as well: within EvenMargin reversals they are equals, and the lines that
    // behaved oddly on their own choose between them.
    std::vector<Hypothesis> best;
    for (const Candidate& candidate : c) {
        if (candidate.switches == c.front().switches &&
            candidate.unevenness <= c.front().unevenness + EvenMargin) {
            best.push_back(candidate.h);
        }
    }
    if (best.size() > 1) {
        best = CoveringMisses(best, elevation, *axis.rules);
    }
    if (axis.path->Bad() >= HypothesisTests::MinimumEvidence) {
        r.kind = best.size() == 1 ? Resolution::Kind::Found : Resolution::Kind::Ambiguous;
        r.causes = best;
        r.switches = c.front().switches;
    } else if (best.size() == 1 && best[0].kind == Hypothesis::Kind::FreedLine) {
        const LineEvidence& e = axis.rules->Line(best[0].a);
        if (e.changes == 0 && e.neighbourChanges >= StillWhileNeighbourMoves) {
            r.kind = Resolution::Kind::Found;
            r.causes = best;
        }
    }
    return r;
}

// The causes named on the axis, read together, with the stretches each pair held and the bad
// cycles they leave.
Resolution NamedCauses(const CauseSearch& search) {
    Resolution r{Resolution::Kind::Found, search.Named(), {}, {}, 0, {}, {}, {}, false};
    const CauseSetReading& reading = *search.Reading();
    for (std::size_t i = 0; i < r.causes.size(); ++i) {
        r.stretches.push_back(reading.Stretches(i));
        r.stuckActive.push_back(reading.StuckActive(i));
    }
    r.unexplained = reading.Bad();
    return r;
}

// A record with no jump whose positions run back within small blocks while the axis moves on:
// the pair whose exchange takes that back, when one does better than every other.
std::optional<Resolution> Smoothing(const Explanation& x) {
    if (x.smoothing.empty()) {
        return std::nullopt;
    }
    const Candidate& first = x.smoothing.front();
    if (x.smoothing.size() > 1) {
        const Candidate& second = x.smoothing[1];
        if (second.unevenness + ReadingCost::SwitchWeight * second.switches ==
            first.unevenness + ReadingCost::SwitchWeight * first.switches) {
            return std::nullopt;
        }
    }
    Resolution r{Resolution::Kind::Found, {first.h}, {}, {}, 0, {}, {}, {}, false};
    r.switches = first.switches;
    return r;
}

// A line that never changed and whose freeing makes the record smooth: a stuck line folds a
// sweep the way a turn of another length swept through its wrap reads, so the crossings of such
// a sweep do not tell the turn. A swap or a line that changed would have to move in step with
// the wrap to do the same, and yields to the setting.
bool StuckLineExplains(const Explanation& x, const LineRules& rules) {
    for (const Candidate& c : x.candidates) {
        if (c.h.kind == Hypothesis::Kind::FreedLine && rules.Line(c.h.a).changes == 0) {
            return true;
        }
    }
    return false;
}

// A turn measured where the reading turns over rests on the motion's steps there. Lines stuck by
// their own evidence (kept still through their passages while the line below went on changing)
// make those steps jerk by several positions, so the length read is off by as much: such a turn
// is no evidence against the pulses. Pulses beyond what the lines count are a setting all the
// same.
bool StuckLowLinesBlurTheTurn(const SettingMistake& m, const LineRules& rules) {
    if (m.kind == SettingMistake::Kind::PulsesBeyondLines) {
        return false;
    }
    for (int bit = 0; bit < rules.Lines(); ++bit) {
        const LineEvidence& e = rules.Line(bit);
        if (e.changes == 0 && e.Stuck(bit)) {
            return true;
        }
    }
    return false;
}

bool MisroutesAxis(const SelectLineFault& f, bool elevation) {
    for (int g = 0; g < GroupCount; ++g) {
        if (WiringGroups[static_cast<std::size_t>(g)].elevation == elevation && f.Misrouted(g)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::array<Resolution, 2> ChooseCauses(const HypothesisTests& tests,
                                       const std::array<AxisReading, 2>& axes) {
    std::array<Resolution, 2> result{};
    const TrajectoryCounts none;
    const TrajectoryCounts& az = axes[0].path ? *axes[0].path : none;
    const TrajectoryCounts& el = axes[1].path ? *axes[1].path : none;
    std::array<Explanation, 2> x{};
    // Both encoders share the latch: once one axis names it, the other's torn words are its too.
    bool latch = false;
    for (const AxisReading& axis : axes) {
        latch = latch || (axis.tears && axis.tears->torn >= TornWordWatch::TellingTears);
    }
    for (std::size_t a = 0; a < 2; ++a) {
        if (!axes[a].path) {
            continue;
        }
        x[a] = tests.Explain(a == 1, az, el);
        const TrajectoryCounts& path = *axes[a].path;
        if (axes[a].routing && MisroutesAxis(*axes[a].routing, a == 1)) {
            result[a].kind = Resolution::Kind::Routing;
            result[a].routing = *axes[a].routing;
            x[a].kind = Explanation::Kind::Smooth;
        } else if (axes[a].tears) {
            // Torn words take in the jumps they make; until there are enough of them to name
            // the latch, no other cause is named for jumps that are all torn words.
            result[a].kind = latch ? Resolution::Kind::Latch : Resolution::Kind::Unexplained;
            result[a].tears = *axes[a].tears;
            result[a].fewTears = !latch;
            x[a].kind = Explanation::Kind::Smooth;
        } else if (x[a].kind == Explanation::Kind::WrongCode) {
            result[a].kind = Resolution::Kind::WrongCode;
        } else if (axes[a].setting &&
                   (!axes[a].setting->fromSweep || !StuckLineExplains(x[a], *axes[a].rules)) &&
                   !StuckLowLinesBlurTheTurn(*axes[a].setting, *axes[a].rules)) {
            result[a].kind = Resolution::Kind::Setting;
            result[a].setting = *axes[a].setting;
            x[a].kind = Explanation::Kind::Smooth;
        } else if (x[a].kind == Explanation::Kind::Open && path.unevenJumps == 0 &&
                   path.invalidCycles == 0 && path.outOfRange == 0) {
            // Every jump is the next step of a steady turn: the axis is faster than the
            // threshold, which says nothing about its lines.
            result[a].kind = Resolution::Kind::TooFast;
            x[a].kind = Explanation::Kind::Smooth;
        }
    }
    FindCrossSwap(x, result);
    for (std::size_t a = 0; a < 2; ++a) {
        const bool open = x[a].kind == Explanation::Kind::Open;
        if (result[a].kind != Resolution::Kind::Smooth ||
            (!open && x[a].kind != Explanation::Kind::Smooth)) {
            continue;
        }
        const CauseSearch* search = axes[a].search;
        if (search && !search->Named().empty() && search->Reading()) {
            result[a] = NamedCauses(*search);
            // A record with no jump to explain may still run back within its blocks: the pair
            // that takes that back joins the causes.
            if (const std::optional<Resolution> r = Smoothing(x[a])) {
                bool shares = false;
                for (const Hypothesis& h : result[a].causes) {
                    shares = shares || ShareLines(h, r->causes[0], a == 1);
                }
                if (!shares) {
                    result[a].causes.push_back(r->causes[0]);
                    result[a].stretches.emplace_back();
                    result[a].stuckActive.push_back(false);
                }
            }
        } else if (open) {
            result[a] = ChooseAmong(x[a], a == 1, axes[a]);
        } else if (const std::optional<Resolution> r = Smoothing(x[a])) {
            result[a] = *r;
        }
        // A single cause not named yet: its stretches from its own reading, once that caught up.
        Resolution& r = result[a];
        if (search && r.kind == Resolution::Kind::Found && r.causes.size() == 1 &&
            r.stretches.empty()) {
            if (const CauseSetReading* reading = search->Considered(r.causes[0])) {
                r.stretches = {reading->Stretches(0)};
                r.stuckActive = {reading->StuckActive(0)};
            }
        }
    }
    return result;
}
