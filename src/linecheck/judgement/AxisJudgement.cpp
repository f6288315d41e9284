#include "AxisJudgement.h"

namespace {

using Kind = AxisSymptom::Kind;

// The verdict a line earns from its own evidence. `steadyJumps`: every jump of the axis is the
// next step of a turn faster than the jump threshold, so its jumps are motion too. `cycles`: of
// the axis since the check started.
LineVerdict VerdictFromEvidence(const LineEvidence& e, int bit, bool steadyJumps, int cycles) {
    if (e.Floating()) {
        return LineVerdict::Floating;
    }
    if (e.Stuck(bit)) {
        return e.active ? LineVerdict::StuckActive : LineVerdict::StuckInactive;
    }
    if (e.Irregular()) {
        return LineVerdict::Irregular;
    }
    if (e.changes > 0) {
        return LineVerdict::Fine;
    }
    // The motion went past a stretch of it (between two cycles, or through an arc with no
    // cycle inside): it was too quick for the line, which only a slower turn can show.
    const bool tooQuick = e.missed > 0 || e.rawPassages > 0 || e.aliased > 0 || e.skipped > 0 ||
                          (steadyJumps && e.skippedInJumps > 0);
    if (tooQuick && cycles >= LineRules::SpeedAdviceCycles) {
        return LineVerdict::CannotTell;
    }
    return LineVerdict::NotYetExercised;
}

LineVerdict StuckVerdict(bool active) {
    return active ? LineVerdict::StuckActive : LineVerdict::StuckInactive;
}

AxisSymptom Symptom(Kind kind, bool elevation, int bit = -1, int other = -1) {
    return AxisSymptom::Of(kind, elevation, bit, other);
}

AxisSymptom StuckSymptom(bool elevation, int bit, const LineEvidence& e) {
    AxisSymptom s = Symptom(Kind::Stuck, elevation, bit);
    s.active = e.stuck.Empty() ? e.active : e.stuckActive;
    s.changes = e.changes;
    s.neighbourChanges = e.neighbourChanges;
    s.belowChanges = e.belowChanges;
    // A stuck line's stretches are worth telling unless it was stuck all along.
    if (!e.stuck.Throughout()) {
        s.stretches = e.stuck;
    }
    return s;
}

class Judge {
public:
    explicit Judge(const AxisRecord& r) : r_(r), el_(r.elevation) {
        out_.axis.elevation = el_;
        out_.axis.waiting = false;
        for (int bit = 0; bit < AzimuthLineCount; ++bit) {
            out_.lines[static_cast<std::size_t>(bit)].line = {el_, bit};
        }
    }

    AxisJudgement Run() {
        const Resolution& x = *r_.resolution;
        if (x.kind == Resolution::Kind::WrongCode) {
            WrongCode();
            return out_;
        }
        if (x.kind == Resolution::Kind::Setting) {
            Setting(x.setting);
            return out_;
        }
        if (x.kind == Resolution::Kind::Routing) {
            Routing(x.routing);
            return out_;
        }
        if (x.kind == Resolution::Kind::Latch) {
            AxisSymptom s = Symptom(Kind::TornWords, el_);
            s.torn = x.tears.torn;
            s.jumps = x.tears.jumps;
            Say(s);
        } else if (x.kind == Resolution::Kind::Found) {
            for (std::size_t i = 0; i < x.causes.size(); ++i) {
                Found(x.causes[i], i < x.stretches.size() ? x.stretches[i] : FaultStretches{},
                      i < x.stuckActive.size() && x.stuckActive[i]);
            }
        } else if (x.kind == Resolution::Kind::Ambiguous) {
            Suspects(x.causes);
        }
        for (int bit = LinesOfAxis(el_) - 1; bit >= 0; --bit) {
            if (!explained_[static_cast<std::size_t>(bit)]) {
                FromEvidence(bit);
            }
        }
        for (int bit = LinesOfAxis(el_) - 1; bit >= 0; --bit) {
            if (Line(bit).verdict == LineVerdict::Floating) {
                Say(Symptom(Kind::Floating, el_, bit));
            }
        }
        Whole();
        return out_;
    }

private:
    LineFinding& Line(int bit) { return out_.lines[static_cast<std::size_t>(bit)]; }
    void Say(AxisSymptom s) { out_.axis.symptoms.push_back(std::move(s)); }
    void Set(int bit, LineVerdict v, int other = -1, bool across = false) {
        Line(bit).verdict = v;
        Line(bit).other = other;
        Line(bit).acrossAxes = across;
        explained_[static_cast<std::size_t>(bit)] = true;
    }
    // A line's fault over its stretches: as it is now, repaired, or coming and going.
    void SetOver(int bit, LineVerdict fault, const FaultStretches& stretches, int other = -1,
                 bool across = false) {
        LineVerdict v = fault;
        if (stretches.Intermittent()) {
            v = LineVerdict::Intermittent;
        } else if (!stretches.Empty() && !stretches.Holds()) {
            v = LineVerdict::Repaired;
        }
        Set(bit, v, other, across);
        Line(bit).earlier = fault;
        if (!stretches.Throughout()) {
            Line(bit).stretches = stretches;
        }
    }

    void WrongCode() {
        for (int bit = 0; bit < LinesOfAxis(el_); ++bit) {
            Line(bit).verdict = r_.table->Used(bit) ? LineVerdict::HeldBack : LineVerdict::Unused;
        }
        AxisSymptom s = Symptom(Kind::WrongCode, el_);
        s.code = r_.table->Setup().code;
        Say(s);
    }

    // The lines wait until the setting is put right: under a wrong one their evidence is read
    // against positions the encoder does not have.
    void Setting(const SettingMistake& m) {
        for (int bit = 0; bit < LinesOfAxis(el_); ++bit) {
            Line(bit).verdict =
                r_.table->Used(bit) ? LineVerdict::HeldBackBySetting : LineVerdict::Unused;
        }
        AxisSymptom s = Symptom(Kind::Setting, el_);
        s.code = r_.table->Setup().code;
        s.setting = m;
        Say(s);
    }

    // The lines of a misrouted group are not routed; the others' evidence is read against
    // positions the misrouted lines make up, so only their changes count.
    void Routing(const SelectLineFault& f) {
        for (int bit = 0; bit < LinesOfAxis(el_); ++bit) {
            if (f.Misrouted(GroupOf(el_, bit))) {
                Line(bit).verdict = LineVerdict::NotRouted;
            } else if (!r_.table->Used(bit)) {
                Line(bit).verdict = LineVerdict::Unused;
            } else {
                Line(bit).verdict = r_.rules->Line(bit).changes > 0 ? LineVerdict::Fine
                                                                    : LineVerdict::NotYetExercised;
            }
        }
        AxisSymptom s = Symptom(Kind::SelectLine, el_);
        s.routing = f;
        Say(s);
    }

    void Found(const Hypothesis& h, const FaultStretches& stretches, bool stuckActive) {
        if (h.kind == Hypothesis::Kind::FreedLine) {
            const LineEvidence& e = r_.rules->Line(h.a);
            // The stretches read from the jumps tell when it read wrong; without them, a line
            // stuck by its own evidence is told with the stretches its passages give.
            const bool toldByJumps =
                !stretches.Empty() && !stretches.Throughout() &&
                static_cast<std::size_t>(stretches.Count()) <= FaultStretches::Kept;
            if (!e.stuck.Empty() && !toldByJumps) {
                return;
            }
            if (e.changes > 0 && !OddOnItsOwn(e) && x_.causes.size() > 1 && stretches.Empty()) {
                // Named among other causes, but read with them it behaves: its own evidence
                // judges it.
                return;
            }
            if (e.changes == 0) {
                Set(h.a, e.active ? LineVerdict::StuckActive : LineVerdict::StuckInactive);
                Say(StuckSymptom(el_, h.a, e));
            } else if (e.Floating()) {
                Set(h.a, LineVerdict::Floating);
            } else if (toldByJumps) {
                // It read one level where the motion needs the other, over stretches it ended
                // by showing the other level: stuck since, until, or now and then. Read wrong
                // over more stretches than are kept, it is erratic rather than stuck at times.
                SetOver(h.a, StuckVerdict(stuckActive), stretches);
                AxisSymptom s = StuckSymptom(el_, h.a, e);
                s.active = stuckActive;
                s.stretches = stretches;
                s.neighbourChanges = 0;
                s.belowChanges = 0;
                Say(s);
            } else {
                Set(h.a, LineVerdict::Erratic);
                Say(Symptom(Kind::Erratic, el_, h.a));
            }
        } else if (h.kind == Hypothesis::Kind::Swap) {
            SetOver(h.a, LineVerdict::Swapped, stretches, h.b);
            SetOver(h.b, LineVerdict::Swapped, stretches, h.a);
            AxisSymptom s = Symptom(Kind::Swap, el_, h.a, h.b);
            if (!stretches.Throughout()) {
                s.stretches = stretches;
            }
            Say(s);
        } else {
            SetOver(el_ ? h.b : h.a, LineVerdict::Swapped, stretches, el_ ? h.a : h.b, true);
            AxisSymptom s = Symptom(Kind::CrossSwap, el_, h.a, h.b);
            if (!stretches.Throughout()) {
                s.stretches = stretches;
            }
            Say(s);
        }
    }

    void Suspects(const std::vector<Hypothesis>& causes) {
        for (const Hypothesis& h : causes) {
            if (h.kind == Hypothesis::Kind::FreedLine) {
                Set(h.a, LineVerdict::Suspect);
            } else if (h.kind == Hypothesis::Kind::Swap) {
                Set(h.a, LineVerdict::Suspect);
                Set(h.b, LineVerdict::Suspect);
            } else {
                Set(el_ ? h.b : h.a, LineVerdict::Suspect);
            }
        }
        AxisSymptom s = Symptom(Kind::Suspects, el_);
        s.causes = causes;
        Say(s);
    }

    int FaultyAbove(int bit) {
        for (int above = bit + 1; above < LinesOfAxis(el_); ++above) {
            if (IsFault(Line(above).verdict)) {
                return above;
            }
        }
        return -1;
    }

    // A faulty line above whose fault puts the lines' passages out of step: one that goes to and
    // fro or is swapped where the rules read it uncorrected. A stuck line above does not: the
    // passages of the lines below it still run in step with them.
    int MisleadingAbove(int bit) {
        for (int above = bit + 1; above < LinesOfAxis(el_); ++above) {
            const LineVerdict v = Line(above).verdict;
            const bool stuck = v == LineVerdict::StuckActive || v == LineVerdict::StuckInactive;
            const bool undone = r_.corrected && v == LineVerdict::Swapped;
            if (IsFault(v) && !stuck && !undone) {
                return above;
            }
        }
        return -1;
    }

    void FromEvidence(int bit) {
        if (!r_.table->Used(bit)) {
            Line(bit).verdict = LineVerdict::Unused;
            return;
        }
        const LineEvidence& e = r_.rules->Line(bit);
        LineVerdict v = VerdictFromEvidence(
            e, bit, r_.resolution->kind == Resolution::Kind::TooFast, r_.path->cycles);
        // A line that kept its level through passages of its own while its neighbour changed is
        // stuck whatever else is wrong; evidence that rests on the positions is not, below a
        // faulty line.
        const int above = FaultyAbove(bit);
        const int misleading = MisleadingAbove(bit);
        if (above >= 0 && (v == LineVerdict::Irregular || v == LineVerdict::Floating)) {
            v = LineVerdict::AboveFaulty;
            Line(bit).other = above;
        } else if (misleading >= 0 && (v == LineVerdict::StuckActive ||
                                       v == LineVerdict::StuckInactive || !e.stuck.Empty())) {
            Line(bit).verdict = LineVerdict::AboveFaulty;
            Line(bit).other = misleading;
            return;
        }
        if (!e.stuck.Empty() && v != LineVerdict::Floating) {
            const bool stuckNow = v == LineVerdict::StuckActive || v == LineVerdict::StuckInactive;
            if (stuckNow || e.stuck.Intermittent() || v == LineVerdict::Fine ||
                v == LineVerdict::NotYetExercised || v == LineVerdict::CannotTell) {
                SetOver(bit, StuckVerdict(e.stuckActive), e.stuck);
                Say(StuckSymptom(el_, bit, e));
                return;
            }
        }
        Line(bit).verdict = v;
        if (v == LineVerdict::StuckActive || v == LineVerdict::StuckInactive) {
            Say(StuckSymptom(el_, bit, e));
        } else if (v == LineVerdict::Irregular) {
            AxisSymptom s = Symptom(Kind::MissesChanges, el_, bit);
            s.missed = e.missed;
            s.judged = e.judged;
            Say(s);
        } else if (v == LineVerdict::CannotTell) {
            out_.axis.cannotTell.push_back(bit);
        } else if (v == LineVerdict::NotYetExercised) {
            const int edge = r_.table->NearestEdge(bit, r_.path->cycles > 0 ? r_.path->highest : 0);
            if (edge >= 0) {
                Line(bit).edge = edge;
            }
            out_.axis.notExercised.push_back(bit);
        }
    }

    // The axis as a whole: its speed, jumps no cause explains, and positions beyond its turn.
    void Whole() {
        const Resolution::Kind k = r_.resolution->kind;
        const TrajectoryCounts& path = *r_.path;
        out_.axis.tooFast = k == Resolution::Kind::TooFast;
        if (k == Resolution::Kind::Unexplained) {
            AxisSymptom s = Symptom(Kind::Unexplained, el_);
            s.jumps = path.jumps;
            s.invalidDigits = path.invalidCycles > 0;
            s.fewCycles = path.Bad() < HypothesisTests::MinimumEvidence || r_.resolution->fewTears;
            Say(s);
        } else if (k == Resolution::Kind::Found && r_.resolution->unexplained > 0) {
            AxisSymptom s = Symptom(Kind::Unexplained, el_);
            s.jumps = r_.resolution->unexplained;
            s.afterCauses = true;
            s.fewCycles = r_.resolution->unexplained < HypothesisTests::MinimumEvidence;
            Say(s);
        }
        AxisSymptom unused = Symptom(Kind::UnusedActive, el_);
        for (int bit = 0; bit < LinesOfAxis(el_); ++bit) {
            // Read with a swap found undone: a line the swap made active is part of it.
            if (!r_.table->Used(bit) && r_.rules->Line(bit).activeCycles > 0) {
                unused.lines.push_back(bit);
            }
        }
        if (!unused.lines.empty()) {
            Say(unused);
        } else if (path.outOfRange > 0 && k != Resolution::Kind::Found &&
                   k != Resolution::Kind::Ambiguous && k != Resolution::Kind::Unexplained &&
                   k != Resolution::Kind::Latch) {
            // Jumps no cause explains point at the wiring: the pulses are not to be checked
            // as well, which would be a second action for one fault. Torn words take in the
            // positions they put outside the turn.
            AxisSymptom s = Symptom(Kind::OutOfRange, el_);
            s.pulses = r_.table->Setup().pulses;
            s.lowest = path.lowest;
            s.highest = path.highest;
            Say(s);
        }
    }

    const AxisRecord& r_;
    const Resolution& x_ = *r_.resolution;
    const bool el_;
    AxisJudgement out_;
    std::array<bool, AzimuthLineCount> explained_{};
};

} // namespace

AxisJudgement JudgeAxis(const AxisRecord& record) {
    AxisJudgement j = Judge(record).Run();
    const TrajectoryCounts& c = *record.path;
    j.axis.code = record.table->Setup().code;
    j.axis.positionsSeen = c.cycles > 0;
    j.axis.lowest = c.lowest;
    j.axis.highest = c.highest;
    j.axis.jumps = c.jumps;
    j.axis.invalidDigits = c.invalidDigits;
    j.axis.jumpDivisor = record.jumpDivisor;
    return j;
}
