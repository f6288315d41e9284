#include "CauseSearch.h"

#include <algorithm>

namespace {

// The lines of the axis a cause takes.
std::vector<int> LinesOf(const Hypothesis& h, bool elevation) {
    switch (h.kind) {
    case Hypothesis::Kind::FreedLine:
        return {h.a};
    case Hypothesis::Kind::Swap:
        return {h.a, h.b};
    case Hypothesis::Kind::CrossSwap:
        return {elevation ? h.b : h.a};
    case Hypothesis::Kind::OtherCode:
        break;
    }
    return {};
}

} // namespace

bool OddOnItsOwn(const LineEvidence& e) {
    return e.changes == 0 || e.missed > 0 || e.floatingWindows > 0 ||
           e.longestStill >= LineEvidence::StuckNeighbourChanges * 2;
}

bool ShareLines(const Hypothesis& x, const Hypothesis& y, bool elevation) {
    for (const int a : LinesOf(x, elevation)) {
        for (const int b : LinesOf(y, elevation)) {
            if (a == b) {
                return true;
            }
        }
    }
    return false;
}

CauseSearch::CauseSearch(const CodeTable& table, int jumpDivisor, std::uint64_t segmentStart)
    : table_(table), divisor_(jumpDivisor), start_(segmentStart), fed_(segmentStart) {}

std::unique_ptr<CauseSetReading> CauseSearch::Fresh(std::vector<Hypothesis> causes) const {
    return std::make_unique<CauseSetReading>(table_, divisor_, std::move(causes));
}

bool CauseSearch::IsNamed(const Hypothesis& h) const {
    return std::find(named_.begin(), named_.end(), h) != named_.end();
}

void CauseSearch::Name(const Hypothesis& h) {
    if (IsNamed(h) || named_.size() >= CauseSetReading::MostCauses) {
        return;
    }
    const bool elevation = table_.Elevation();
    for (const Hypothesis& n : named_) {
        if (ShareLines(n, h, elevation)) {
            return;
        }
    }
    named_.push_back(h);
    // The reading of this very cause alone is the reading of the set it starts.
    if (considered_ && considered_->reading->Causes() == named_) {
        rebuild_ = std::move(considered_);
        considered_.reset();
        trials_.clear();
        if (rebuild_->fed == fed_) {
            Adopt(*rebuild_);
            rebuild_.reset();
        }
        return;
    }
    considered_.reset();
    // A trial of this very cause on top of the same set is taken over as the reading of it.
    for (Pending& t : trials_) {
        if (t.trial && t.trial == h && t.reading->Causes() == named_) {
            rebuild_ = std::move(t);
            rebuild_->trial.reset();
            trials_.clear();
            return;
        }
    }
    trials_.clear();
    rebuild_ = Pending{Fresh(named_), start_, std::nullopt, std::nullopt};
}

void CauseSearch::Feed(Pending& p, std::uint64_t serial, const CycleWords& cycle) const {
    const bool elevation = table_.Elevation();
    if (cycle.gapBefore) {
        p.reading->Gap();
    }
    p.reading->Feed(elevation ? cycle.el : cycle.az, elevation ? cycle.az : cycle.el, cycle.time);
    p.fed = serial + 1;
}

void CauseSearch::Consider(const Hypothesis& h) {
    if (!considered_ || !(considered_->reading->Causes() == std::vector<Hypothesis>{h})) {
        considered_ = Pending{Fresh({h}), start_, std::nullopt, std::nullopt};
    }
}

const CauseSetReading* CauseSearch::Considered(const Hypothesis& h) const {
    if (considered_ && considered_->fed == fed_ &&
        considered_->reading->Causes() == std::vector<Hypothesis>{h}) {
        return considered_->reading.get();
    }
    return nullptr;
}

void CauseSearch::Feed(std::uint64_t serial, const CycleWords& cycle) {
    if (rebuild_ && rebuild_->fed == serial) {
        Feed(*rebuild_, serial, cycle);
    }
    if (considered_ && considered_->fed == serial) {
        Feed(*considered_, serial, cycle);
    }
    for (Pending& t : trials_) {
        if (t.fed == serial) {
            Feed(t, serial, cycle);
        }
    }
    if (reading_ && !rebuild_) {
        Pending now{std::move(reading_), serial, std::nullopt, std::nullopt};
        Feed(now, serial, cycle);
        reading_ = std::move(now.reading);
    }
    fed_ = serial + 1;
    if (rebuild_ && rebuild_->fed == fed_) {
        Adopt(*rebuild_);
        rebuild_.reset();
    }
}

void CauseSearch::Adopt(Pending& p) {
    reading_ = std::move(p.reading);
}

std::uint64_t CauseSearch::CatchUp(const Source& source, std::uint64_t firstInRecord,
                                   std::uint64_t budget) {
    std::uint64_t used = 0;
    const auto catchUp = [&](Pending& pending) {
        const std::uint64_t states = std::uint64_t{1} << pending.reading->Causes().size();
        if (pending.fed < firstInRecord) {
            // The record let go of cycles the reading has not taken: read on after the gap.
            pending.fed = firstInRecord;
            pending.reading->Gap();
        }
        while (pending.fed < fed_ && used < budget) {
            Feed(pending, pending.fed, source(pending.fed));
            used += states * states;
        }
    };
    if (rebuild_) {
        catchUp(*rebuild_);
        if (rebuild_->fed == fed_) {
            Adopt(*rebuild_);
            rebuild_.reset();
        }
    }
    for (Pending& t : trials_) {
        catchUp(t);
    }
    if (considered_) {
        catchUp(*considered_);
    }
    return used;
}

void CauseSearch::Shift(std::uint64_t offset) {
    start_ += offset;
    fed_ += offset;
    if (rebuild_) {
        rebuild_->fed += offset;
    }
    if (considered_) {
        considered_->fed += offset;
    }
    for (Pending& t : trials_) {
        t.fed += offset;
    }
}

bool CauseSearch::CatchingUp() const {
    if (rebuild_ || (considered_ && considered_->fed < fed_)) {
        return true;
    }
    for (const Pending& t : trials_) {
        if (t.fed < fed_) {
            return true;
        }
    }
    return false;
}

int CauseSearch::Unexplained(const TrajectoryCounts& identity) const {
    return reading_ ? reading_->Bad() : identity.Bad();
}

bool CauseSearch::WasTried(const Hypothesis& h, int bad) const {
    for (const Tried& t : tried_) {
        // Tried again once the record has turned rough a few times more.
        if (t.h == h && bad < t.bad + HypothesisTests::MinimumEvidence) {
            return true;
        }
    }
    return false;
}

void CauseSearch::Decide(const Explanation& x, const LineRules& rules,
                         const TrajectoryCounts& identity) {
    // A line stuck by its own evidence that never changed is named whatever else is wrong. One
    // that changed before, or misses passages now and then, is named only when it explains jumps:
    // a faulty line above it can put its passages out of step. Once such a line changes, it is
    // named like any other cause, and may be tried away.
    for (const Hypothesis& h : std::vector<Hypothesis>(ownEvidence_)) {
        if (rules.Line(h.a).changes > 0) {
            std::erase(ownEvidence_, h);
            pruneDue_ = true;
        }
    }
    for (int bit = 0; bit < table_.Lines(); ++bit) {
        const LineEvidence& e = rules.Line(bit);
        const Hypothesis h{Hypothesis::Kind::FreedLine, table_.Elevation(), bit, 0};
        if (table_.Used(bit) && e.changes == 0 && e.stuck.Holds() && !IsNamed(h)) {
            const std::size_t before = named_.size();
            Name(h);
            if (named_.size() > before) {
                ownEvidence_.push_back(h);
                pruneDue_ = pruneDue_ || named_.size() > ownEvidence_.size();
            }
        }
    }
    if (rebuild_ || named_.empty() || !reading_) {
        return; // nothing to try on top of yet
    }
    if (!trials_.empty()) {
        if (trials_.front().without) {
            DecidePruning();
        } else {
            DecideTrials(identity);
        }
    } else if (pruneDue_) {
        StartPruning();
    } else {
        StartTrials(x, rules, identity);
    }
}

void CauseSearch::StartPruning() {
    pruneDue_ = false;
    for (const Hypothesis& h : named_) {
        if (std::find(ownEvidence_.begin(), ownEvidence_.end(), h) != ownEvidence_.end()) {
            continue;
        }
        std::vector<Hypothesis> causes;
        for (const Hypothesis& n : named_) {
            if (!(n == h)) {
                causes.push_back(n);
            }
        }
        trials_.push_back(Pending{Fresh(std::move(causes)), start_, std::nullopt, h});
    }
}

// Once every set without one of the causes has caught up: the cause whose set explains as many
// bad cycles without it is dropped (at most one at a time; the rest are tried again with it
// gone).
void CauseSearch::DecidePruning() {
    for (const Pending& t : trials_) {
        if (t.fed < fed_) {
            return;
        }
    }
    Pending* drop = nullptr;
    for (Pending& t : trials_) {
        if (t.reading->Bad() <= reading_->Bad() &&
            (!drop || t.reading->Cost() < drop->reading->Cost())) {
            drop = &t;
        }
    }
    if (drop) {
        std::erase(named_, *drop->without);
        reading_ = std::move(drop->reading);
        pruneDue_ = named_.size() > ownEvidence_.size();
    }
    trials_.clear();
}

// Once every trial has caught up: the one under which the set reads best is named if it takes in
// enough; the others are tried again only after more rough cycles.
void CauseSearch::DecideTrials(const TrajectoryCounts& identity) {
    for (const Pending& t : trials_) {
        if (t.fed < fed_) {
            return;
        }
    }
    const Pending* best = nullptr;
    for (const Pending& t : trials_) {
        if (!best || t.reading->Cost().Total() < best->reading->Cost().Total()) {
            best = &t;
        }
    }
    // Another cause that takes in as much leaves the record undecided between them: neither is
    // named until more rough cycles tell them apart.
    bool alike = false;
    for (const Pending& t : trials_) {
        alike = alike || (&t != best && t.reading->Bad() <= best->reading->Bad());
    }
    const int left = reading_->Bad();
    const int now = best->reading->Bad();
    const int takenIn = left - now;
    const int switches = best->reading->Cost().switches - reading_->Cost().switches;
    const bool enough = !alike && now < left &&
                        (takenIn >= HypothesisTests::MinimumEvidence || now == 0) &&
                        takenIn >= 2 * HypothesisTests::MinimumEvidence * switches;
    for (const Pending& t : trials_) {
        if (!enough || &t != best) {
            tried_.push_back({*t.trial, identity.Bad()});
        }
    }
    if (enough) {
        named_.push_back(*best->trial);
        reading_ = std::move(const_cast<Pending*>(best)->reading);
        // What the new cause takes in may leave an earlier one with nothing of its own.
        pruneDue_ = named_.size() > ownEvidence_.size() + 1;
    }
    trials_.clear();
}

void CauseSearch::StartTrials(const Explanation& x, const LineRules& rules,
                              const TrajectoryCounts& identity) {
    if (reading_->Bad() == 0 || named_.size() >= CauseSetReading::MostCauses) {
        return;
    }
    const bool elevation = table_.Elevation();
    std::vector<Candidate> ranked;
    for (const Candidate& c : x.reducing) {
        if (IsNamed(c.h) || WasTried(c.h, identity.Bad())) {
            continue;
        }
        // A freed line takes whichever level suits each cycle, so it takes in some jumps of any
        // fault near it: it is tried only for a line that behaved oddly on its own. A pair across
        // the axes is judged on both, which a trial on one axis cannot: it is found whole.
        if ((c.h.kind == Hypothesis::Kind::FreedLine && !OddOnItsOwn(rules.Line(c.h.a))) ||
            c.h.kind == Hypothesis::Kind::CrossSwap) {
            continue;
        }
        bool shares = false;
        for (const Hypothesis& n : named_) {
            shares = shares || ShareLines(n, c.h, elevation);
        }
        if (!shares) {
            ranked.push_back(c);
        }
    }
    const auto cost = [](const Candidate& c) {
        return ReadingCost::BadWeight * c.bad + ReadingCost::SwitchWeight * c.switches +
               c.unevenness;
    };
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&](const Candidate& a, const Candidate& b) { return cost(a) < cost(b); });
    for (std::size_t i = 0; i < ranked.size() && i < Trials; ++i) {
        std::vector<Hypothesis> causes = named_;
        causes.push_back(ranked[i].h);
        trials_.push_back(Pending{Fresh(std::move(causes)), start_, ranked[i].h, std::nullopt});
    }
}
