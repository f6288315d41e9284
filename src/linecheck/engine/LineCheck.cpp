#include "LineCheck.h"

#include "AxisJudgement.h"

#include <algorithm>
#include <utility>

LineCheck::LineCheck() = default;
LineCheck::LineCheck(MonotonicClock wiggleClock) : wiggle_(std::move(wiggleClock)) {}
LineCheck::~LineCheck() = default;

LineCheck::WiggleMarks LineCheck::Add(const ShownCycle& cycle) {
    const WorkTimer::Piece piece(longestWork_);
    CycleEntry entry(cycle);
    entry.wiggleStart = std::exchange(wiggleStarted_, false);
    entry.wiggleStop = std::exchange(wiggleStopped_, false);
    record_.Append(entry);
    wiggle_.Take(cycle);
    Update();
    return {.start = entry.wiggleStart, .stop = entry.wiggleStop};
}

void LineCheck::StartWiggleTest() {
    wiggle_.Start();
    wiggleStarted_ = true;
}

void LineCheck::StopWiggleTest() {
    if (wiggle_.Active()) {
        wiggle_.Stop();
        wiggleStopped_ = true;
    }
}

void LineCheck::Update() {
    if (nextSerial_ < record_.FirstSerial()) {
        // Cycles left the record before the check saw them: nothing may be measured across the
        // gap, so the evidence starts again after it.
        nextSerial_ = record_.FirstSerial();
        BreakEvidence();
    }
    while (nextSerial_ < record_.NextSerial()) {
        const RecordedCycle& e = *record_.Find(nextSerial_);
        if (lastCycle_ && e.Cycle != *lastCycle_ + 1) {
            // The scan gave up cycles in between (stale, or read across a stall): they are a gap
            // like cycles that left the record unseen.
            BreakEvidence();
        }
        lastCycle_ = e.Cycle;
        Take(nextSerial_, e);
        ++nextSerial_;
    }
}

// Nothing is measured across a gap: the levels of the table's lines start afresh, and the
// segment's readings take the next cycle without a step from the one before (the segment sees
// the gap in the cycle numbers). What the evidence holds so far stays.
void LineCheck::BreakEvidence() {
    for (Counter& c : counters_) {
        c.known = false;
    }
}

void LineCheck::Reset() {
    const WorkTimer::Piece piece(longestWork_);
    resetSerial_ = record_.NextSerial();
    nextSerial_ = resetSerial_;
    lastCycle_.reset();
    counters_ = {};
    cycles_ = 0;
    anyActive_ = false;
    segment_.reset();
}

void LineCheck::CatchUp() {
    // A set of causes that caught up may name more, which are read again in turn; each set is
    // named once, and an axis has at most MostCauses of them.
    for (int round = 0; segment_ && round < 4 * static_cast<int>(CauseSetReading::MostCauses) + 4;
         ++round) {
        CatchUpCauses(~std::uint64_t{0});
        Resolve();
        CatchUpCorrection(~std::uint64_t{0});
        if (!CatchingUp()) {
            break;
        }
    }
}

bool LineCheck::CatchingUp() const {
    if (!segment_) {
        return false;
    }
    for (std::size_t a = 0; a < 2; ++a) {
        if (!segment_->correction[a].empty() && segment_->correctedFed[a] < segment_->fed) {
            return true;
        }
        if (segment_->searches[a] && segment_->searches[a]->CatchingUp()) {
            return true;
        }
    }
    return false;
}

void LineCheck::SetJumpDivisor(int divisor) {
    Rereading r = PrepareRereading(divisor);
    Reread(r);
    AdoptRereading(r);
}

LineCheck::Rereading LineCheck::PrepareRereading(int divisor) const {
    const WorkTimer::Piece piece(longestWork_);
    Rereading r;
    r.divisor = std::max(1, divisor);
    r.resetSerial = resetSerial_;
    if (segment_) {
        r.segmentStart = segment_->start;
        r.start = std::max(segment_->start, record_.FirstSerial());
        r.cycles.reserve(static_cast<std::size_t>(nextSerial_ - r.start));
        for (std::uint64_t n = r.start; n < nextSerial_; ++n) {
            const RecordedCycle& e = *record_.Find(n);
            r.cycles.push_back({e.Groups, e.Modes(), e.Settings, e.CycleTime, e.Cycle});
        }
    }
    return r;
}

void LineCheck::Reread(Rereading& r) {
    r.read = std::make_shared<LineCheck>();
    r.read->divisor_ = r.divisor;
    for (const CycleLevels& c : r.cycles) {
        ShownCycle v;
        v.Groups = c.groups;
        v.Modes = c.modes;
        v.Settings = c.settings;
        v.CycleTime = c.time;
        v.Cycle = c.cycle;
        r.read->Add(v);
    }
    r.read->CatchUp();
}

void LineCheck::AdoptRereading(Rereading& r) {
    const WorkTimer::Piece piece(longestWork_);
    divisor_ = r.divisor;
    const bool unchanged = r.read && r.read->segment_ && r.resetSerial == resetSerial_ &&
                           segment_ && r.segmentStart == segment_->start;
    if (!unchanged) {
        Rebuild();
        return;
    }
    segment_ = std::move(r.read->segment_);
    segment_->start = *r.segmentStart;
    segment_->fed = r.start + r.cycles.size();
    segment_->correctedFed = {segment_->fed, segment_->fed}; // the copy has caught up
    for (auto& search : segment_->searches) {
        if (search) {
            search->Shift(r.start); // the copy numbered its cycles from 0
        }
    }
    // The cycles that came while the copy was read.
    for (std::uint64_t n = segment_->fed; n < nextSerial_; ++n) {
        FeedSegment(n, *record_.Find(n));
    }
}

void LineCheck::Take(std::uint64_t serial, const RecordedCycle& e) {
    if (serial < resetSerial_) {
        return;
    }
    CountLevels(e);
    const CodeModes modes = e.Modes();
    const std::array<AxisSetup, 2> setup{AxisSetupOf(false, modes, e.Settings),
                                         AxisSetupOf(true, modes, e.Settings)};
    if (!segment_ || segment_->setup != setup) {
        StartSegment(serial, e);
    }
    FeedSegment(serial, e);
}

void LineCheck::CountLevels(const RecordedCycle& e) {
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
}

void LineCheck::StartSegment(std::uint64_t serial, const RecordedCycle& e) {
    segment_ = std::make_unique<Segment>();
    Segment& s = *segment_;
    s.start = serial;
    s.fed = serial;
    for (const bool elevation : {false, true}) {
        const auto a = static_cast<std::size_t>(elevation);
        s.setup[a] = AxisSetupOf(elevation, e.Modes(), e.Settings);
        if (s.setup[a].code == AxisCode::None) {
            continue;
        }
        s.tables[a] = std::make_unique<CodeTable>(elevation, s.setup[a]);
        s.rules[a] = std::make_unique<LineRules>(*s.tables[a], divisor_);
        s.paths[a].emplace(divisor_);
        s.turnovers[a].emplace(*s.tables[a], divisor_);
        s.tears[a].emplace(*s.tables[a], divisor_);
    }
    s.routing = SelectLineCheck(s.tables[0].get(), s.tables[1].get());
    // The re-readings under every single cause run from the segment's first cycle on, so that
    // they are ready when the record turns rough.
    s.tests = std::make_unique<HypothesisTests>(s.tables[0].get(), s.tables[1].get(), divisor_);
    for (std::size_t a = 0; a < 2; ++a) {
        if (s.tables[a]) {
            s.searches[a] = std::make_unique<CauseSearch>(*s.tables[a], divisor_, serial);
        }
    }
}

bool LineCheck::GapBefore(std::uint64_t serial) const {
    const RecordedCycle* before = serial > 0 ? record_.Find(serial - 1) : nullptr;
    const RecordedCycle* e = record_.Find(serial);
    return before && e && e->Cycle != before->Cycle + 1;
}

CycleWords LineCheck::WordsAt(std::uint64_t serial) const {
    const RecordedCycle& e = *record_.Find(serial);
    return {e.AzWord(), e.ElWord(), e.CycleTime, GapBefore(serial)};
}

namespace {

// Whether a cycle at `t` lies in one of the stretches (none: all along).
bool Within(const FaultStretches& stretches, std::chrono::steady_clock::time_point t) {
    if (stretches.Empty()) {
        return true;
    }
    for (const FaultStretch& s : stretches.Recent()) {
        if ((!s.from || *s.from <= t) && (!s.until || t < *s.until)) {
            return true;
        }
    }
    return false;
}

} // namespace

// The axis's word with the pairs found among its causes undone where they held.
std::uint16_t LineCheck::Corrected(bool elevation, const RecordedCycle& e) const {
    std::uint16_t word = e.Word(elevation);
    for (const CorrectedPair& pair : segment_->correction[static_cast<std::size_t>(elevation)]) {
        if (!Within(pair.stretches, e.CycleTime)) {
            continue;
        }
        const Hypothesis& h = pair.h;
        if (h.kind == Hypothesis::Kind::Swap) {
            if (((word >> h.a) & 1u) != ((word >> h.b) & 1u)) {
                word = static_cast<std::uint16_t>(word ^ ((1u << h.a) | (1u << h.b)));
            }
        } else if (h.kind == Hypothesis::Kind::CrossSwap) {
            const int mine = elevation ? h.b : h.a;
            const unsigned theirs = (e.Word(!elevation) >> (elevation ? h.a : h.b)) & 1u;
            word = static_cast<std::uint16_t>((word & ~(1u << mine)) | (theirs << mine));
        }
    }
    return word;
}

void LineCheck::FeedSegment(std::uint64_t serial, const RecordedCycle& e) {
    Segment& s = *segment_;
    const bool gap = s.lastCycle && e.Cycle != *s.lastCycle + 1;
    s.lastCycle = e.Cycle;
    if (gap) {
        for (std::size_t a = 0; a < 2; ++a) {
            if (s.tables[a]) {
                s.rules[a]->Gap();
                s.paths[a]->Gap();
                s.turnovers[a]->Gap();
                s.tears[a]->Gap();
            }
        }
        s.routing.Gap();
        s.tests->Gap();
    }
    const CycleWords words{e.AzWord(), e.ElWord(), e.CycleTime, gap};
    for (const bool elevation : {false, true}) {
        const auto a = static_cast<std::size_t>(elevation);
        if (s.tables[a]) {
            const std::uint16_t word = e.Word(elevation);
            const DecodedWord d = s.tables[a]->Decode(word);
            s.rules[a]->Feed(word, e.CycleTime);
            s.paths[a]->Feed(*s.tables[a], d);
            s.turnovers[a]->Feed(d);
            s.tears[a]->Feed(word);
            s.searches[a]->Feed(serial, words);
        }
    }
    s.fed = serial + 1;
    s.routing.Feed(e.AzWord(), e.ElWord());
    s.tests->Feed(e.AzWord(), e.ElWord());
    Resolve();
    CatchUpCorrection(CorrectionSlice);
    CatchUpCauses(CauseSlice);
}

void LineCheck::CatchUpCauses(std::uint64_t budget) {
    Segment& s = *segment_;
    const auto source = [this](std::uint64_t serial) { return WordsAt(serial); };
    for (const auto& search : s.searches) {
        if (search && budget > 0) {
            budget -= std::min(budget, search->CatchUp(source, record_.FirstSerial(), budget));
        }
    }
}

// Chooses the causes afresh after each cycle; the pairs found on an axis are undone for its
// line rules where they held.
void LineCheck::Resolve() {
    Segment& s = *segment_;
    std::array<AxisReading, 2> axes{};
    const std::optional<SelectLineFault> routing = s.routing.Fault();
    const TrajectoryCounts none;
    const TrajectoryCounts& az = s.paths[0] ? s.paths[0]->Counts() : none;
    const TrajectoryCounts& el = s.paths[1] ? s.paths[1]->Counts() : none;
    for (std::size_t a = 0; a < 2; ++a) {
        if (!s.paths[a]) {
            continue;
        }
        // Lines read with the pairs found undone, once that reading has caught up.
        const LineRules& rules =
            s.correctedRules[a] && s.correctedFed[a] == s.fed ? *s.correctedRules[a] : *s.rules[a];
        s.searches[a]->Decide(s.tests->Explain(a == 1, az, el), rules, s.paths[a]->Counts());
        axes[a] = {&s.paths[a]->Counts(),
                   s.rules[a].get(),
                   s.turnovers[a]->Mistake(s.paths[a]->Counts()),
                   routing,
                   s.tears[a]->Signature(),
                   s.searches[a].get()};
    }
    s.resolved = ChooseCauses(*s.tests, axes);
    for (const bool elevation : {false, true}) {
        const auto a = static_cast<std::size_t>(elevation);
        const Resolution& r = s.resolved[a];
        Correction correction;
        if (r.kind == Resolution::Kind::Found) {
            for (std::size_t i = 0; i < r.causes.size(); ++i) {
                const Hypothesis& h = r.causes[i];
                if (h.kind != Hypothesis::Kind::FreedLine) {
                    // A pair there all along is undone all along, told or not.
                    const bool told = i < r.stretches.size() && !r.stretches[i].Throughout();
                    correction.push_back({h, told ? r.stretches[i] : FaultStretches{}});
                }
            }
            // A single cause found on twice the evidence that names it is named for good: a
            // fault that comes later does not take it back.
            // A line that changes, freed, takes in jumps of faults near it: it is named for good
            // only when it behaved oddly on its own too.
            // The evidence is counted in jumps and invalid words, not in the cycles a position
            // stayed outside the turn: one stuck line can put a whole stretch there. A cause
            // read over stretches is named at once: its stretches are told from the reading of
            // the named causes, and its evidence already grew with every switch. A single cause
            // not named yet is read on its own meanwhile, for its stretches.
            const TrajectoryCounts& path = s.paths[a]->Counts();
            const int events = path.jumps + path.invalidCycles;
            const bool enough =
                events >= 2 * HypothesisTests::MinimumEvidence || path.Bad() == 0 || r.switches > 0;
            CauseSearch& search = *s.searches[a];
            if (search.Named().empty() && r.causes.size() == 1) {
                search.Consider(r.causes[0]);
            }
            for (const Hypothesis& h : r.causes) {
                if (enough && !search.IsNamed(h)) {
                    search.Name(h);
                }
            }
        }
        ApplyCorrection(elevation, std::move(correction));
    }
}

// Feeds the corrected rules at most `limit` of the cycles they have not taken yet, in order,
// both axes together.
void LineCheck::CatchUpCorrection(std::uint64_t limit) {
    Segment& s = *segment_;
    for (const bool elevation : {false, true}) {
        const auto a = static_cast<std::size_t>(elevation);
        if (!s.correctedRules[a]) {
            continue;
        }
        std::uint64_t n = s.correctedFed[a];
        if (n < record_.FirstSerial()) {
            n = record_.FirstSerial();
            s.correctedRules[a]->Gap();
        }
        for (; n < s.fed && limit > 0; ++n, --limit) {
            const RecordedCycle& e = *record_.Find(n);
            if (n > s.start && GapBefore(n)) {
                s.correctedRules[a]->Gap();
            }
            s.correctedRules[a]->Feed(Corrected(elevation, e), e.CycleTime);
        }
        s.correctedFed[a] = n;
    }
}

// A new correction of an axis (another pair, or a pair's stretches told anew) has its segment
// read again with the pairs undone where they held, from its start. A stretch that is still
// open grows with every cycle without changing what was read.
void LineCheck::ApplyCorrection(bool elevation, Correction correction) {
    Segment& s = *segment_;
    const auto a = static_cast<std::size_t>(elevation);
    if (s.correction[a] == correction) {
        return;
    }
    s.correction[a] = std::move(correction);
    s.correctedRules[a].reset();
    if (!s.correction[a].empty() && s.tables[a]) {
        s.correctedRules[a] = std::make_unique<LineRules>(*s.tables[a], divisor_);
    }
    s.correctedFed[a] = s.start;
}

void LineCheck::Rebuild() {
    if (!segment_) {
        return;
    }
    const std::uint64_t from = std::max(segment_->start, record_.FirstSerial());
    segment_.reset();
    for (std::uint64_t n = from; n < nextSerial_; ++n) {
        const RecordedCycle& e = *record_.Find(n);
        if (!segment_) {
            StartSegment(n, e);
        }
        FeedSegment(n, e);
    }
}

void LineCheck::FindLines(LineCheckFindings& f) const {
    for (int i = 0; i < EncoderLineCount; ++i) {
        const Counter& c = counters_[static_cast<std::size_t>(i)];
        LineFinding& l = f.lines[static_cast<std::size_t>(i)];
        l.line = LineAt(i);
        l.known = c.known;
        l.active = c.active;
        l.changes = c.changes;
        if (c.changed) {
            l.secondsSinceChange = std::chrono::duration<double>(lastTime_ - c.lastChange).count();
        }
    }
}

LineCheckFindings LineCheck::Findings() const {
    const WorkTimer::Piece piece(longestWork_);
    LineCheckFindings f;
    f.cycles = cycles_;
    f.anyActive = anyActive_;
    f.lastCycleTime = lastTime_;
    FindLines(f);
    for (const bool elevation : {false, true}) {
        const auto a = static_cast<std::size_t>(elevation);
        AxisFindings& axis = f.axes[a];
        const bool judged = segment_ && segment_->tables[a];
        if (judged) {
            const Segment& s = *segment_;
            // Until the corrected rules have caught up, the lines are judged as read.
            const LineRules* corrected =
                s.correctedFed[a] == s.fed ? s.correctedRules[a].get() : nullptr;
            const AxisJudgement j =
                JudgeAxis({elevation, s.tables[a].get(), corrected ? corrected : s.rules[a].get(),
                           &s.paths[a]->Counts(), &s.resolved[a], divisor_, corrected != nullptr});
            axis = j.axis;
            for (int bit = 0; bit < LinesOfAxis(elevation); ++bit) {
                const LineFinding& from = j.lines[static_cast<std::size_t>(bit)];
                LineFinding& l = f.lines[static_cast<std::size_t>(IndexOfLine(elevation, bit))];
                l.verdict = from.verdict;
                l.other = from.other;
                l.acrossAxes = from.acrossAxes;
                l.edge = from.edge;
                l.stretches = from.stretches;
                l.earlier = from.earlier;
            }
        } else {
            axis.elevation = elevation;
            axis.waiting = !segment_;
            for (int bit = 0; bit < LinesOfAxis(elevation); ++bit) {
                f.lines[static_cast<std::size_t>(IndexOfLine(elevation, bit))].verdict =
                    segment_ ? LineVerdict::NotJudged : LineVerdict::NotYetExercised;
            }
        }
        axis.cycles = cycles_;
    }
    return f;
}

std::vector<TracePoint> LineCheck::Trace(bool elevation, std::chrono::seconds span) const {
    return TracePoints(record_, elevation, span, divisor_);
}
