#include "LineCheck.h"

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

// A line that kept still while its neighbour changed this often behaved oddly (a healthy
// line and its neighbour take turns, unless sampling hides one of them).
constexpr int QuietWhileNeighbourMoves = 8;

std::string Label(bool elevation, int bit) {
    return LineName(elevation, bit) + " (" + GroupName(elevation, bit) + ", pin " +
           std::to_string(ConnectorPin(elevation, bit)) + ")";
}

std::string Times(int n) {
    return n == 1 ? std::string("once") : std::to_string(n) + " times";
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i) {
        s += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return s;
}

std::string ListNames(const std::vector<std::string>& names) {
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i) {
        s += (i == 0 ? "" : ", ") + names[i];
    }
    return s;
}

// The verdict a line earns from its own evidence.
LineVerdict VerdictFromEvidence(const LineEvidence& e, int bit) {
    if (e.floatingWindows > 0) {
        return LineVerdict::Floating;
    }
    // The lowest line changes about once a cycle when the motion is quick, so it is measured
    // against the line above, which changes half as often.
    const int neighbourNeeded = bit > 0 ? 4 : 2;
    if (e.missedSinceChange >= 2 && e.neighbourChanges >= neighbourNeeded) {
        return e.active ? LineVerdict::StuckActive : LineVerdict::StuckInactive;
    }
    if (e.missed >= 3 && e.missed * 5 >= e.judged) {
        return LineVerdict::Irregular;
    }
    if (e.changes > 0) {
        return LineVerdict::Fine;
    }
    if (e.missed > 0 || e.rawPassages > 0 || e.aliased > 0) {
        return LineVerdict::CannotTell;
    }
    return LineVerdict::NotYetExercised;
}

// What one axis's lines and record say, as verdicts and sentences.
struct AxisJudgement {
    std::array<LineVerdict, AzimuthLineCount> verdicts{};
    std::array<std::string, AzimuthLineCount> cells;
    std::vector<std::string> sentences; // faults found, each in plain words
    std::string verdict;                // the axis panel's short verdict
    bool fault = false;
    std::vector<std::string> notExercised, cannotTell;
    std::vector<std::string> notes;         // not faults, but worth saying
    std::vector<std::string> shortVerdicts; // the sentences in a few words, for the axis panel

    void Say(std::string sentence, std::string inShort) {
        sentences.push_back(std::move(sentence));
        shortVerdicts.push_back(std::move(inShort));
    }
};

std::string StuckSentence(bool elevation, int bit, const LineEvidence& e, bool active) {
    const int neighbour = bit > 0 ? bit - 1 : bit + 1;
    std::string s = std::string(AxisName(elevation)) + " line " + Label(elevation, bit) +
                    (active ? " stuck active" : " stuck inactive") + ": it " +
                    (e.changes == 0 ? "never changed" : "has not changed since") + " while " +
                    LineName(elevation, neighbour) + " changed " + Times(e.neighbourChanges);
    if (e.neighbourChanges == 0) {
        s = std::string(AxisName(elevation)) + " line " + Label(elevation, bit) +
            (active ? " stuck active" : " stuck inactive") +
            ": the positions run smooth only with it ignored";
    }
    return s + ".";
}

} // namespace

LineCheck::LineCheck() = default;
LineCheck::~LineCheck() = default;

void LineCheck::Add(const TShownValues& cycle) {
    record_.Append(cycle);
}

void LineCheck::Update() {
    if (nextSerial_ < record_.FirstSerial()) {
        // Cycles left the record before the check saw them (it was not looked at for an hour):
        // nothing may be measured across the gap, so the evidence starts again after it.
        nextSerial_ = record_.FirstSerial();
        BreakEvidence();
    }
    while (nextSerial_ < record_.NextSerial()) {
        const CycleEntry& e = *record_.Find(nextSerial_);
        if (lastCycle_ && e.Cycle != *lastCycle_ + 1) {
            // The scan gave up cycles in between as stale (the port failed, or no fresh status
            // read came): they are a gap like cycles that left the record unseen.
            BreakEvidence();
        }
        lastCycle_ = e.Cycle;
        Take(e);
        ++nextSerial_;
    }
}

void LineCheck::BreakEvidence() {
    segment_.reset();
    for (Counter& c : counters_) {
        c.known = false;
    }
}

void LineCheck::Reset() {
    resetSerial_ = record_.NextSerial();
    nextSerial_ = resetSerial_;
    lastCycle_.reset();
    counters_ = {};
    cycles_ = 0;
    anyActive_ = false;
    segment_.reset();
}

void LineCheck::SetJumpDivisor(int divisor) {
    divisor_ = std::max(1, divisor);
    Rebuild();
}

void LineCheck::Take(const CycleEntry& e) {
    if (e.serial < resetSerial_) {
        return;
    }
    for (int i = 0; i < EncoderLineCount; ++i) {
        const EncoderLine line = LineAt(i);
        const bool active = (e.Word(line.elevation) >> line.bit) & 1u;
        Counter& c = counters_[static_cast<std::size_t>(i)];
        if (c.known && c.active != active) {
            ++c.changes;
            c.changed = true;
            c.lastChange = e.CycleTime;
        }
        if (!c.known) {
            c.lastChange = e.CycleTime;
        }
        c.known = true;
        c.active = active;
    }
    ++cycles_;
    anyActive_ = anyActive_ || e.AzWord() != 0 || e.ElWord() != 0;
    lastTime_ = e.CycleTime;

    const std::array<AxisSetup, 2> setup{AxisSetupOf(false, e.Modes, e.Settings),
                                         AxisSetupOf(true, e.Modes, e.Settings)};
    if (!segment_ || segment_->setup != setup) {
        StartSegment(e);
    }
    FeedSegment(e);
}

void LineCheck::StartSegment(const CycleEntry& e) {
    segment_ = std::make_unique<Segment>();
    segment_->start = e.serial;
    segment_->fed = e.serial;
    for (const bool elevation : {false, true}) {
        const auto a = static_cast<std::size_t>(elevation);
        segment_->setup[a] = AxisSetupOf(elevation, e.Modes, e.Settings);
        if (segment_->setup[a].code == LineCode::None) {
            continue;
        }
        segment_->tables[a] = std::make_unique<CodeTable>(segment_->setup[a]);
        segment_->rules[a] = std::make_unique<LineRules>(*segment_->tables[a]);
        segment_->paths[a].emplace(divisor_);
    }
}

std::pair<std::uint16_t, std::uint16_t> LineCheck::Corrected(const CycleEntry& e) const {
    std::uint16_t az = e.AzWord();
    std::uint16_t el = e.ElWord();
    const Hypothesis& h = *segment_->correction;
    if (h.kind == Hypothesis::Kind::Swap) {
        std::uint16_t& w = h.elevation ? el : az;
        if (((w >> h.a) & 1u) != ((w >> h.b) & 1u)) {
            w = static_cast<std::uint16_t>(w ^ ((1u << h.a) | (1u << h.b)));
        }
    } else if (h.kind == Hypothesis::Kind::CrossSwap) {
        const unsigned azBit = (e.AzWord() >> h.a) & 1u;
        const unsigned elBit = (e.ElWord() >> h.b) & 1u;
        az = static_cast<std::uint16_t>((az & ~(1u << h.a)) | (elBit << h.a));
        el = static_cast<std::uint16_t>((el & ~(1u << h.b)) | (azBit << h.b));
    }
    return {az, el};
}

void LineCheck::FeedSegment(const CycleEntry& e) {
    Segment& s = *segment_;
    bool rough = false;
    for (const bool elevation : {false, true}) {
        const auto a = static_cast<std::size_t>(elevation);
        if (!s.tables[a]) {
            continue;
        }
        const std::uint16_t word = e.Word(elevation);
        s.rules[a]->Feed(word);
        s.paths[a]->Feed(*s.tables[a], s.tables[a]->Decode(word));
        const TrajectoryCounts& c = s.paths[a]->Counts();
        rough = rough || c.jumps + c.invalidCycles > 0;
    }
    s.fed = e.serial + 1;
    if (s.tests) {
        s.tests->Feed(e.AzWord(), e.ElWord());
    } else if (rough) {
        StartTests();
    }
    if (s.correction) {
        const auto [az, el] = Corrected(e);
        for (const bool elevation : {false, true}) {
            auto& rules = s.correctedRules[static_cast<std::size_t>(elevation)];
            if (rules) {
                rules->Feed(elevation ? el : az);
            }
        }
    }
}

// The record turned rough: read it again, from the start of this setup, under every single
// cause at once.
void LineCheck::StartTests() {
    Segment& s = *segment_;
    s.tests = std::make_unique<HypothesisTests>(s.tables[0].get(), s.tables[1].get(), divisor_);
    for (std::uint64_t n = std::max(s.start, record_.FirstSerial()); n < s.fed; ++n) {
        const CycleEntry& e = *record_.Find(n);
        s.tests->Feed(e.AzWord(), e.ElWord());
    }
}

void LineCheck::ApplyCorrection(const std::optional<Hypothesis>& correction) {
    Segment& s = *segment_;
    if (s.correction == correction) {
        return;
    }
    s.correction = correction;
    s.correctedRules = {};
    if (!correction) {
        return;
    }
    for (const bool elevation : {false, true}) {
        const auto a = static_cast<std::size_t>(elevation);
        const bool touched =
            correction->kind == Hypothesis::Kind::CrossSwap || correction->elevation == elevation;
        if (touched && s.tables[a]) {
            s.correctedRules[a] = std::make_unique<LineRules>(*s.tables[a]);
        }
    }
    for (std::uint64_t n = std::max(s.start, record_.FirstSerial()); n < s.fed; ++n) {
        const auto [az, el] = Corrected(*record_.Find(n));
        for (const bool elevation : {false, true}) {
            auto& rules = s.correctedRules[static_cast<std::size_t>(elevation)];
            if (rules) {
                rules->Feed(elevation ? el : az);
            }
        }
    }
}

void LineCheck::Rebuild() {
    if (!segment_) {
        return;
    }
    const std::uint64_t from = std::max(segment_->start, record_.FirstSerial());
    segment_.reset();
    for (std::uint64_t n = from; n < nextSerial_; ++n) {
        const CycleEntry& e = *record_.Find(n);
        if (!segment_) {
            StartSegment(e);
        }
        FeedSegment(e);
    }
}

// Puts each rough axis down to one cause where the record allows it. A pair across the axes
// that makes both rough axes smooth is one cause for both and comes first; otherwise the cause
// under which the record runs most evenly, when it is the only one. A cause is named after a
// few rough cycles, or after one when it is a line that never changed while its neighbour did.
std::array<LineCheck::Resolution, 2> LineCheck::Resolve() const {
    std::array<Resolution, 2> result{};
    if (!segment_ || !segment_->tests) {
        return result;
    }
    const Segment& s = *segment_;
    const TrajectoryCounts none;
    const TrajectoryCounts& az = s.paths[0] ? s.paths[0]->Counts() : none;
    const TrajectoryCounts& el = s.paths[1] ? s.paths[1]->Counts() : none;
    std::array<Explanation, 2> x{};
    for (const bool elevation : {false, true}) {
        if (s.paths[static_cast<std::size_t>(elevation)]) {
            x[static_cast<std::size_t>(elevation)] = s.tests->Explain(elevation, az, el);
        }
    }
    for (std::size_t a = 0; a < 2; ++a) {
        const TrajectoryCounts& path = a == 0 ? az : el;
        if (x[a].kind == Explanation::Kind::WrongCode) {
            result[a].kind = Resolution::Kind::WrongCode;
        } else if (x[a].kind == Explanation::Kind::Open && path.unevenJumps == 0 &&
                   path.invalidCycles == 0 && path.outOfRange == 0) {
            // Every jump is the next step of a steady turn: the axis is faster than the
            // threshold, which says nothing about its lines.
            result[a].kind = Resolution::Kind::TooFast;
            x[a].kind = Explanation::Kind::Smooth;
        }
    }
    if (x[0].kind == Explanation::Kind::Open && x[1].kind == Explanation::Kind::Open) {
        for (const Candidate& c : x[0].candidates) {
            if (c.h.kind != Hypothesis::Kind::CrossSwap) {
                continue;
            }
            for (const Candidate& d : x[1].candidates) {
                if (d.h == c.h) {
                    result[0] = result[1] = Resolution{Resolution::Kind::Found, {c.h}};
                }
            }
            if (result[0].kind == Resolution::Kind::Found) {
                break;
            }
        }
    }
    for (const bool elevation : {false, true}) {
        const auto a = static_cast<std::size_t>(elevation);
        if (x[a].kind != Explanation::Kind::Open || result[a].kind != Resolution::Kind::Smooth) {
            continue;
        }
        Resolution& r = result[a];
        r.kind = Resolution::Kind::Unexplained;
        const std::vector<Candidate>& c = x[a].candidates;
        if (c.empty()) {
            continue;
        }
        std::vector<Hypothesis> best;
        for (const Candidate& candidate : c) {
            if (candidate.unevenness == c.front().unevenness) {
                best.push_back(candidate.h);
            }
        }
        if (best.size() > 1) {
            best = CoveringMisses(best, elevation);
        }
        const TrajectoryCounts& path = elevation ? el : az;
        if (path.Bad() >= HypothesisTests::MinimumEvidence) {
            r.kind = best.size() == 1 ? Resolution::Kind::Found : Resolution::Kind::Ambiguous;
            r.causes = best;
        } else if (best.size() == 1 && best[0].kind == Hypothesis::Kind::FreedLine) {
            const LineEvidence& e = s.rules[a]->Line(best[0].a);
            if (e.changes == 0 && e.neighbourChanges >= 2) {
                r.kind = Resolution::Kind::Found;
                r.causes = best;
            }
        }
    }
    return result;
}

// Of causes that explain the jumps equally well, those that take in most of the lines of the
// axis that behaved oddly on their own: missed changes they should have made, or sat still
// while their neighbour changed many times. All of them when none takes in any such line.
std::vector<Hypothesis> LineCheck::CoveringMisses(const std::vector<Hypothesis>& causes,
                                                  bool elevation) const {
    const LineRules& rules = *segment_->rules[static_cast<std::size_t>(elevation)];
    const auto odd = [&](int bit) {
        const LineEvidence& e = rules.Line(bit);
        return e.missed > 0 || e.longestStill >= QuietWhileNeighbourMoves;
    };
    std::vector<Hypothesis> covering;
    int most = 0;
    for (const Hypothesis& h : causes) {
        int count = 0;
        switch (h.kind) {
        case Hypothesis::Kind::FreedLine:
            count = odd(h.a) ? 1 : 0;
            break;
        case Hypothesis::Kind::Swap:
            count = (odd(h.a) ? 1 : 0) + (odd(h.b) ? 1 : 0);
            break;
        case Hypothesis::Kind::CrossSwap:
            count = odd(elevation ? h.b : h.a) ? 1 : 0;
            break;
        default:
            break;
        }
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

LineCheckReport LineCheck::Report() {
    Update();
    LineCheckReport report;
    report.cycles = cycles_;

    const std::array<Resolution, 2> resolved = Resolve();
    std::optional<Hypothesis> correction;
    for (const Resolution& r : resolved) {
        if (r.kind == Resolution::Kind::Found && r.causes[0].kind != Hypothesis::Kind::FreedLine) {
            correction = r.causes[0];
        }
    }
    if (segment_) {
        ApplyCorrection(correction);
    }

    std::array<AxisJudgement, 2> judged;
    for (const bool elevation : {false, true}) {
        const auto a = static_cast<std::size_t>(elevation);
        AxisJudgement& j = judged[a];
        const int lines = LinesOfAxis(elevation);
        const CodeTable* table = segment_ ? segment_->tables[a].get() : nullptr;
        const std::string axis = AxisName(elevation);
        if (!table) {
            for (int bit = 0; bit < lines; ++bit) {
                j.verdicts[static_cast<std::size_t>(bit)] =
                    segment_ ? LineVerdict::NotJudged : LineVerdict::NotYetExercised;
                j.cells[static_cast<std::size_t>(bit)] =
                    segment_ ? "not judged: no code ticked" : "not yet exercised";
            }
            j.verdict = segment_ ? "not judged: neither Gray nor Bin ticked" : "waiting for cycles";
            continue;
        }
        const Resolution& x = resolved[a];
        const LineRules& rules =
            segment_->correctedRules[a] ? *segment_->correctedRules[a] : *segment_->rules[a];
        const TrajectoryCounts& path = segment_->paths[a]->Counts();

        if (x.kind == Resolution::Kind::WrongCode) {
            const bool gray = table->Setup().code == LineCode::Gray;
            for (int bit = 0; bit < lines; ++bit) {
                const auto b = static_cast<std::size_t>(bit);
                j.verdicts[b] = table->Used(bit) ? LineVerdict::HeldBack : LineVerdict::Unused;
                j.cells[b] = table->Used(bit) ? "held back: wrong code" : "unused in this range";
            }
            j.verdict = gray ? "looks like BCD: tick Bin" : "looks like Gray: tick Gray";
            j.Say(axis + " looks like " + (gray ? "BCD: tick Bin." : "Gray: tick Gray."),
                  j.verdict);
            j.fault = true;
            continue;
        }

        std::array<bool, AzimuthLineCount> fromExplanation{};
        const auto set = [&](int bit, LineVerdict v, std::string cell) {
            const auto b = static_cast<std::size_t>(bit);
            j.verdicts[b] = v;
            j.cells[b] = std::move(cell);
            fromExplanation[b] = true;
        };
        if (x.kind == Resolution::Kind::Found) {
            const Hypothesis& h = x.causes[0];
            if (h.kind == Hypothesis::Kind::FreedLine) {
                const LineEvidence& e = rules.Line(h.a);
                if (e.changes == 0) {
                    set(h.a, e.active ? LineVerdict::StuckActive : LineVerdict::StuckInactive,
                        e.active ? "stuck active" : "stuck inactive");
                    j.Say(StuckSentence(elevation, h.a, e, e.active),
                          LineName(elevation, h.a) +
                              (e.active ? " stuck active" : " stuck inactive"));
                } else if (e.floatingWindows > 0) {
                    set(h.a, LineVerdict::Floating, "floating or on a step edge");
                } else {
                    set(h.a, LineVerdict::Erratic, "erratic: floating or loose");
                    j.Say(axis + " line " + Label(elevation, h.a) +
                              " erratic (floating or a loose contact): the positions run smooth "
                              "only with it ignored.",
                          LineName(elevation, h.a) + " erratic");
                }
            } else if (h.kind == Hypothesis::Kind::Swap) {
                set(h.a, LineVerdict::Swapped, "swapped with " + LineName(elevation, h.b));
                set(h.b, LineVerdict::Swapped, "swapped with " + LineName(elevation, h.a));
                j.Say(axis + " lines " + Label(elevation, h.a) + " and " + Label(elevation, h.b) +
                          " swapped: with them exchanged the record runs smooth.",
                      LineName(elevation, h.a) + " and " + LineName(elevation, h.b) + " swapped");
            } else {
                const int mine = elevation ? h.b : h.a;
                const int theirs = elevation ? h.a : h.b;
                set(mine, LineVerdict::Swapped,
                    std::string("swapped with ") + AxisName(!elevation) + " " +
                        LineName(!elevation, theirs));
                j.Say("Az line " + Label(false, h.a) + " and El line " + Label(true, h.b) +
                          " swapped: with them exchanged both records run smooth.",
                      LineName(elevation, mine) + " swapped with " + AxisName(!elevation) + " " +
                          LineName(!elevation, theirs));
            }
        } else if (x.kind == Resolution::Kind::Ambiguous) {
            std::vector<std::string> options;
            for (const Hypothesis& h : x.causes) {
                if (h.kind == Hypothesis::Kind::FreedLine) {
                    options.push_back(LineName(elevation, h.a) + " ignored");
                } else if (h.kind == Hypothesis::Kind::Swap) {
                    options.push_back(LineName(elevation, h.a) + " and " +
                                      LineName(elevation, h.b) + " exchanged");
                } else {
                    options.push_back("Az " + LineName(false, h.a) + " and El " +
                                      LineName(true, h.b) + " exchanged");
                }
            }
            for (const Hypothesis& h : x.causes) {
                std::vector<int> mine;
                if (h.kind == Hypothesis::Kind::FreedLine) {
                    mine = {h.a};
                } else if (h.kind == Hypothesis::Kind::Swap) {
                    mine = {h.a, h.b};
                } else {
                    mine = {elevation ? h.b : h.a};
                }
                for (int bit : mine) {
                    set(bit, LineVerdict::Suspect, "suspect: cannot tell which yet");
                }
            }
            j.Say(axis + " positions run smooth with " + JoinNames(options) +
                      ": cannot tell which yet.",
                  "jumps: " + JoinNames(options) + "; cannot tell which yet");
        }

        for (int bit = lines - 1; bit >= 0; --bit) {
            const auto b = static_cast<std::size_t>(bit);
            if (fromExplanation[b]) {
                continue;
            }
            if (!table->Used(bit)) {
                j.verdicts[b] = LineVerdict::Unused;
                j.cells[b] = "unused in this range";
                continue;
            }
            const LineEvidence& e = rules.Line(bit);
            LineVerdict v = VerdictFromEvidence(e, bit);
            // Positions seen on both sides of one of its edges, and it never changed: the
            // motion was too quick for it (or it is stuck, which only a slower turn can show).
            // Only where the positions can be trusted: a rough record's are made up.
            const bool smooth =
                x.kind == Resolution::Kind::Smooth || x.kind == Resolution::Kind::TooFast;
            if (v == LineVerdict::NotYetExercised && smooth && path.cycles > 0 &&
                table->ChangesWithin(bit, path.lowest, path.highest)) {
                v = LineVerdict::CannotTell;
            }
            int faultyAbove = -1;
            for (int above = bit + 1; above < lines; ++above) {
                if (IsFault(j.verdicts[static_cast<std::size_t>(above)])) {
                    faultyAbove = above;
                    break;
                }
            }
            if (faultyAbove >= 0 &&
                (v == LineVerdict::StuckActive || v == LineVerdict::StuckInactive ||
                 v == LineVerdict::Irregular || v == LineVerdict::Floating)) {
                v = LineVerdict::AboveFaulty;
            }
            j.verdicts[b] = v;
            switch (v) {
            case LineVerdict::Fine:
                j.cells[b] = "fine";
                break;
            case LineVerdict::StuckActive:
            case LineVerdict::StuckInactive:
                j.cells[b] = v == LineVerdict::StuckActive ? "stuck active" : "stuck inactive";
                j.Say(StuckSentence(elevation, bit, e, v == LineVerdict::StuckActive),
                      LineName(elevation, bit) + " " + j.cells[b]);
                break;
            case LineVerdict::Floating:
                j.cells[b] = "floating or on a step edge";
                break;
            case LineVerdict::Irregular:
                j.cells[b] = "misses changes";
                j.Say(axis + " line " + Label(elevation, bit) + " misses changes: it kept its " +
                          "level through " + std::to_string(e.missed) + " of " +
                          std::to_string(e.judged) +
                          " stretches where it should have changed (a loose contact, or swapped "
                          "with a line the data cannot tell).",
                      LineName(elevation, bit) + " misses changes");
                break;
            case LineVerdict::AboveFaulty:
                j.cells[b] = "cannot tell: " + LineName(elevation, faultyAbove) + " is faulty";
                break;
            case LineVerdict::CannotTell:
                j.cells[b] = "cannot tell yet: turn slower";
                j.cannotTell.push_back(LineName(elevation, bit));
                break;
            default: {
                j.cells[b] = "not yet exercised";
                const int from = path.cycles > 0 ? path.highest : 0;
                const int edge = table->NearestEdge(bit, from);
                if (edge > 0) {
                    j.cells[b] += " (edge at " + std::to_string(edge) + ")";
                } else if (edge == 0) {
                    j.cells[b] += " (edge at the wrap)";
                }
                j.notExercised.push_back(LineName(elevation, bit));
                break;
            }
            }
        }
        // Floating lines get one sentence each, from the top line down.
        for (int bit = lines - 1; bit >= 0; --bit) {
            if (j.verdicts[static_cast<std::size_t>(bit)] == LineVerdict::Floating) {
                j.Say(axis + " line " + Label(elevation, bit) +
                          " floating or on a step edge: its level went to and fro while no line "
                          "above it changed.",
                      LineName(elevation, bit) + " floating or on a step edge");
            }
        }

        // The axis as a whole.
        std::vector<std::string> unusedActive;
        for (int bit = 0; bit < lines; ++bit) {
            if (!table->Used(bit) && segment_->rules[a]->Line(bit).activeCycles > 0) {
                unusedActive.push_back(LineName(elevation, bit));
            }
        }
        if (x.kind == Resolution::Kind::TooFast) {
            j.notes.push_back(axis + " turns more than 1/" + std::to_string(divisor_) +
                              " of a turn per cycle, steadily: its " + std::to_string(path.jumps) +
                              " jumps are its speed; raise the jump threshold to judge them.");
        }
        if (x.kind == Resolution::Kind::Unexplained) {
            const std::string what =
                axis + " positions jumped " + Times(path.jumps) +
                (path.invalidCycles > 0 ? " (or showed invalid BCD digits)" : "");
            const bool few = path.Bad() < HypothesisTests::MinimumEvidence;
            j.Say(few ? what + ": too few to tell the cause yet."
                      : what + " and no single line or swapped pair explains it: check the "
                               "multiplexer, its latch and the cable.",
                  Times(path.jumps) + (few ? " jumped: too few to tell why yet"
                                           : " jumped: no single line or pair explains it"));
        }
        if (!unusedActive.empty()) {
            const std::string which = std::string("unused line") +
                                      (unusedActive.size() > 1 ? "s " : " ") +
                                      ListNames(unusedActive) + " active";
            j.Say(axis + " positions beyond the pulses: " + which + ".", which);
        } else if (path.outOfRange > 0 && x.kind != Resolution::Kind::Found &&
                   x.kind != Resolution::Kind::Ambiguous) {
            const std::string range =
                "positions outside 0.." + std::to_string(table->Setup().pulses - 1);
            j.Say(axis + " " + range + " (seen " + std::to_string(path.lowest) + ".." +
                      std::to_string(path.highest) + "): check the pulses and the excess.",
                  range + ": check pulses and excess");
        }
        j.fault = !j.sentences.empty();
        if (!j.sentences.empty()) {
            j.verdict.clear();
            for (const std::string& s : j.shortVerdicts) {
                j.verdict += (j.verdict.empty() ? "" : "; ") + s;
            }
        } else if (!j.notes.empty()) {
            j.verdict = "faster than the jump threshold";
        } else if (!j.notExercised.empty()) {
            j.verdict = "no fault found; not yet exercised: " + ListNames(j.notExercised);
        } else {
            j.verdict = "no fault found";
        }
    }

    for (int i = 0; i < EncoderLineCount; ++i) {
        const EncoderLine line = LineAt(i);
        const Counter& c = counters_[static_cast<std::size_t>(i)];
        LineReport& r = report.lines[static_cast<std::size_t>(i)];
        r.line = line;
        r.name = LineName(line.elevation, line.bit);
        r.group = GroupName(line.elevation, line.bit);
        r.pin = ConnectorPin(line.elevation, line.bit);
        r.known = c.known;
        r.active = c.active;
        r.changes = c.changes;
        if (c.changed) {
            r.secondsSinceChange = std::chrono::duration<double>(lastTime_ - c.lastChange).count();
        }
        const AxisJudgement& j = judged[static_cast<std::size_t>(line.elevation)];
        r.verdict = j.verdicts[static_cast<std::size_t>(line.bit)];
        r.verdictText = j.cells[static_cast<std::size_t>(line.bit)];
    }
    for (const bool elevation : {false, true}) {
        const auto a = static_cast<std::size_t>(elevation);
        AxisReport& r = report.axes[a];
        r.elevation = elevation;
        r.cycles = cycles_;
        r.verdict = judged[a].verdict;
        r.fault = judged[a].fault;
        if (segment_ && segment_->paths[a]) {
            const TrajectoryCounts& c = segment_->paths[a]->Counts();
            r.code = segment_->setup[a].code;
            r.positionsSeen = c.cycles > 0;
            r.lowest = c.lowest;
            r.highest = c.highest;
            r.jumps = c.jumps;
            r.invalidDigits = c.invalidDigits;
        } else if (segment_) {
            r.code = LineCode::None;
        }
    }

    if (cycles_ == 0) {
        report.summary = "Waiting for the first cycle.";
    } else if (!anyActive_) {
        report.summary = "No line active: multiplexer unplugged, encoders unpowered, or both axes "
                         "at code 0.";
        for (AxisReport& r : report.axes) {
            r.verdict = "no line active";
        }
    } else {
        std::string s;
        std::vector<std::string> said;
        for (const AxisJudgement& j : judged) {
            for (const std::string& sentence : j.sentences) {
                if (std::find(said.begin(), said.end(), sentence) == said.end()) {
                    said.push_back(sentence);
                    s += (s.empty() ? "" : " ") + sentence;
                }
            }
        }
        if (s.empty()) {
            s = "No fault found.";
            std::vector<std::string> waiting;
            for (const bool elevation : {false, true}) {
                const AxisJudgement& j = judged[static_cast<std::size_t>(elevation)];
                if (!j.notExercised.empty()) {
                    waiting.push_back(std::string(AxisName(elevation)) + " " +
                                      ListNames(j.notExercised));
                }
            }
            if (!waiting.empty()) {
                std::string list;
                for (const std::string& w : waiting) {
                    list += (list.empty() ? "" : "; ") + w;
                }
                s += " Not yet exercised: " + list +
                     " (turn each axis one way through its whole range).";
            }
            for (const bool elevation : {false, true}) {
                const AxisJudgement& j = judged[static_cast<std::size_t>(elevation)];
                if (!j.cannotTell.empty()) {
                    s += std::string(" ") + AxisName(elevation) + " " + ListNames(j.cannotTell) +
                         ": cannot tell at this speed, turn slower.";
                }
            }
            for (const AxisJudgement& j : judged) {
                for (const std::string& note : j.notes) {
                    s += " " + note;
                }
            }
            for (const bool elevation : {false, true}) {
                if (segment_ && !segment_->tables[static_cast<std::size_t>(elevation)]) {
                    s += std::string(" ") + AxisName(elevation) +
                         " not judged: neither Gray nor Bin ticked.";
                }
            }
        }
        report.summary = s;
    }
    return report;
}

std::vector<TracePoint> LineCheck::Trace(bool elevation, std::chrono::seconds span) const {
    std::vector<TracePoint> points;
    if (record_.Empty()) {
        return points;
    }
    const Clock::time_point newest = record_.Back().CycleTime;
    std::size_t first = record_.Size();
    while (first > 0 && newest - record_[first - 1].CycleTime <= span) {
        --first;
    }
    bool havePrevious = false;
    AxisSetup previousSetup;
    std::int32_t previous = 0;
    for (std::size_t i = first; i < record_.Size(); ++i) {
        const CycleEntry& e = record_[i];
        const AxisSetup setup = AxisSetupOf(elevation, e.Modes, e.Settings);
        if (setup.code == LineCode::None) {
            havePrevious = false;
            continue;
        }
        TracePoint p;
        p.seconds = std::chrono::duration<double>(e.CycleTime - newest).count();
        p.position = (elevation ? e.ElBin : e.AzBin) - setup.excess;
        const int modulus = ModulusOf(setup);
        p.jump = havePrevious && previousSetup == setup &&
                 IsJumpOf(ShortWayRound(previous, p.position, modulus), modulus, divisor_);
        points.push_back(p);
        havePrevious = true;
        previousSetup = setup;
        previous = p.position;
    }
    return points;
}
