/*
 * Turns the plain values of the line check and the wiggle test into the cell texts, sentences and
 * reports people read. WordFindings settles how moments are told and hands that one MomentText
 * down, so the line cells, the axis verdicts and the summary word a time alike. A symptom has two
 * wordings, a full sentence for the summary and a short one for its axis's verdict, and a new kind
 * needs a case in both. WordWiggle does the same for the wiggle test with durations instead of
 * moments. Nothing is kept between calls: the words depend on the findings and the MomentText
 * alone.
 */
#include "LineCheckWording.h"

#include "LineRules.h"

#include <algorithm>
#include <cstdio>

namespace {

using Kind = AxisSymptom::Kind;

// Goes into the full sentences, where a technician has to find the wire; the short texts and cells
// make do with the bare line name.
std::string Label(bool elevation, int bit) {
    return LineName(elevation, bit) + " (" + GroupName(elevation, bit) + ", pin " +
           std::to_string(ConnectorPin(elevation, bit)) + ")";
}

// Just 1 has a word of its own: 0 gives "0 times" and 2 gives "2 times".
std::string Times(int n) {
    return n == 1 ? std::string("once") : std::to_string(n) + " times";
}

// "a, b or c"
std::string JoinNames(const std::vector<std::string>& names) {
    // The test for the first name comes before the test for the last, so a single name gets no
    // "or" in front. No names give an empty string.
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i) {
        s += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return s;
}

// "a, b, c"
std::string ListNames(const std::vector<std::string>& names, const char* separator = ", ") {
    // The separator goes before each name but the first. The same loop therefore joins names with
    // commas, clauses with semicolons and whole sentences with a blank, and an empty list gives an
    // empty string.
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i) {
        s += (i == 0 ? "" : separator) + names[i];
    }
    return s;
}

// The names keep the order of `bits`, so the caller decides how they are listed.
std::vector<std::string> LineNames(bool elevation, const std::vector<int>& bits) {
    std::vector<std::string> names;
    for (int bit : bits) {
        names.push_back(LineName(elevation, bit));
    }
    return names;
}

// Cell, sentence and short text all take the words from here, so a stuck line is called the same
// in each.
std::string Level(bool active) {
    return active ? "stuck active" : "stuck inactive";
}

// A moment on the steady clock as a time of day since its zero: the words of a caller that has no
// clock to tell it by.
std::string SteadyMoment(std::chrono::steady_clock::time_point t) {
    // Whole seconds, with the hours wrapping after a day: 93784 s is 26 h 3 min 4 s and reads
    // "02:03:04". The casts to long long match %lld whatever type the clock's count has.
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600 % 24),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return text;
}

// The public functions may be called with an empty `moment`, so the texts word their times through
// here instead of calling it directly.
std::string At(const MomentText& moment, std::chrono::steady_clock::time_point t) {
    return moment ? moment(t) : SteadyMoment(t);
}

// "14:01:10 to 14:01:30", "from the start to 14:01:30", "since 14:01:50"
std::string StretchWords(const FaultStretch& s, const MomentText& moment) {
    const std::string from = s.from ? At(moment, *s.from) : "the start";
    // A stretch without `until` still holds, and one without `from` held when the check started,
    // so four wordings come out of the two optional ends.
    if (!s.until) {
        return s.from ? "since " + from : "all along";
    }
    return (s.from ? from : "from the start") + " to " + At(moment, *s.until);
}

// How a fault held, after its name: "" (all along), " since 14:02:10", " until 14:03:05", or
// for one that comes and goes " at times: 14:00:10 to 14:00:30, since 14:00:50".
std::string HeldWords(const FaultStretches& stretches, const MomentText& moment) {
    // Both cases add nothing: a fault named without a time is one that held all along.
    if (stretches.Empty() || stretches.Throughout()) {
        return "";
    }
    // Tested before the last stretch is looked at, since that one alone would hide the earlier
    // ones. Two stretches, both kept, read " at times (2 times: 14:00:10 to 14:00:30, since
    // 14:00:50)".
    if (stretches.Intermittent()) {
        std::string s = " at times (" + std::to_string(stretches.Count()) + " times";
        // Count() goes on counting when older stretches are no longer kept, so the list may be
        // shorter than the number before it; "the last" tells the reader so.
        s += static_cast<std::size_t>(stretches.Count()) > stretches.Recent().size()
                 ? "; the last: "
                 : ": ";
        for (std::size_t i = 0; i < stretches.Recent().size(); ++i) {
            s += (i == 0 ? "" : ", ") + StretchWords(stretches.Recent()[i], moment);
        }
        return s + ")";
    }
    const FaultStretch& last = stretches.Recent().back();
    // `from` is read here without a test. That needs a stretch with neither end to have been
    // caught by the Throughout() check above.
    if (!last.until) {
        return " since " + At(moment, *last.from);
    }
    return last.from ? " from " + At(moment, *last.from) + " until " + At(moment, *last.until)
                     : " until " + At(moment, *last.until);
}

// The exact opposite of AxisSymptom::Now(): a symptom worded here with "was" or "were" is one that
// SummaryText puts after the present faults.
bool Repaired(const FaultStretches& stretches) {
    return !stretches.Empty() && !stretches.Holds() && !stretches.Intermittent();
}

// What a technician does about a fault that comes and goes, or one that was repaired.
std::string HeldAdvice(const FaultStretches& stretches, const MomentText& moment) {
    // The advice begins with a blank because it is appended to a finished sentence; a fault that
    // simply holds adds nothing.
    if (stretches.Intermittent()) {
        return " It comes and goes: a loose contact or a damaged wire; the wiggle test finds "
               "where.";
    }
    // `until` of the last stretch is read untested, which rests on Repaired(): the fault no longer
    // holds, so its last stretch has an end.
    if (Repaired(stretches)) {
        return " Fine since " + At(moment, *stretches.Recent().back().until) +
               ": if nobody mended it, look for a loose contact there.";
    }
    return "";
}

// Picks the evidence to tell by the counts in the symptom: the jumps, the lines further below, or
// the nearest neighbour. The order of the tests matters, because the later wordings would quote
// counts that are zero or too small to convince.
std::string StuckSentence(const AxisSymptom& s, const MomentText& moment) {
    const std::string line = std::string(AxisName(s.elevation)) + " line " +
                             Label(s.elevation, s.bit) + (Repaired(s.stretches) ? " was " : " ") +
                             Level(s.active) + HeldWords(s.stretches, moment);
    // The fault does not hold at present, repaired or between two stretches. "Has not changed
    // since" would be untrue of such a line, so the counts stay out and the advice follows at
    // once.
    if (!s.stretches.Holds() && !s.stretches.Empty()) {
        return line + "." + HeldAdvice(s.stretches, moment);
    }
    // Judge::Found clears both counts when the fault was read from the jumps. There is then no
    // neighbour to quote, and the smooth record without the line is the evidence.
    if (s.neighbourChanges == 0 && s.belowChanges == 0) {
        return line + ": the positions run smooth only with it ignored." +
               HeldAdvice(s.stretches, moment);
    }
    // Bit 2 is the lowest with a line below its neighbour: for azimuth L2 the words "the lines
    // below L1" mean L0. With bit 1 or 0 nothing would be left to name, so those go on to the
    // neighbour's wording whatever its count.
    if (s.bit > 1 && s.neighbourChanges < LineEvidence::StuckNeighbourChanges) {
        // The line below kept still too: the lines below it tell.
        return line + ": it " + (s.changes == 0 ? "never changed" : "has not changed since") +
               " while the lines below " + LineName(s.elevation, s.bit - 1) + " changed in " +
               std::to_string(s.belowChanges) + " cycles." + HeldAdvice(s.stretches, moment);
    }
    // The neighbour is the next line down, except for bit 0, which has none below and is compared
    // with bit 1.
    const int neighbour = s.bit > 0 ? s.bit - 1 : s.bit + 1;
    return line + ": it " + (s.changes == 0 ? "never changed" : "has not changed since") +
           " while " + LineName(s.elevation, neighbour) + " changed " + Times(s.neighbourChanges) +
           "." + HeldAdvice(s.stretches, moment);
}

// Words each cause as what would have to be done to the record to make it smooth. Both the full
// and the short text of a Suspects symptom join these with "or".
std::vector<std::string> SuspectOptions(const AxisSymptom& s) {
    std::vector<std::string> options;
    for (const Hypothesis& h : s.causes) {
        if (h.kind == Hypothesis::Kind::FreedLine) {
            options.push_back(LineName(s.elevation, h.a) + " ignored");
        } else if (h.kind == Hypothesis::Kind::Swap) {
            options.push_back(LineName(s.elevation, h.a) + " and " + LineName(s.elevation, h.b) +
                              " exchanged");
        } else {
            // A pair across the axes names both of them, since the symptom's own axis covers just
            // one: `a` is the azimuth bit and `b` the elevation bit, whichever axis tells it.
            options.push_back("Az " + LineName(false, h.a) + " and El " + LineName(true, h.b) +
                              " exchanged");
        }
    }
    return options;
}

// Has neither axis nor full stop, so that it fits both inside SymptomSentence's sentence and alone
// in the axis's verdict.
std::string UnusedActiveWords(const AxisSymptom& s) {
    return std::string("unused line") + (s.lines.size() > 1 ? "s " : " ") +
           ListNames(LineNames(s.elevation, s.lines)) + " active";
}

// Positions count from 0, so 360 pulses allow 0..359.
std::string RangeWords(const AxisSymptom& s) {
    return "positions outside 0.." + std::to_string(s.pulses - 1);
}

// Left open at the end: SymptomSentence closes it according to whether other causes were named and
// how many rough cycles there are.
std::string UnexplainedWords(const AxisSymptom& s) {
    return std::string(AxisName(s.elevation)) + " positions " + (s.afterCauses ? "also " : "") +
           "jumped " + Times(s.jumps) + (s.invalidDigits ? " (or showed invalid BCD digits)" : "");
}

// The main window's label of the axis's pulses field.
std::string PulsesLabel(bool elevation) {
    return std::string(AxisName(elevation)) + "-Puls per 360\u00b0";
}

// Each kind of mistake names the field to change and the value to enter. `s.code` is the code
// ticked, and matters just for the first kind, where the count the lines can reach is told for
// that code.
std::string SettingSentence(const AxisSymptom& s) {
    const std::string axis = AxisName(s.elevation);
    const SettingMistake& m = s.setting;
    const std::string pulses = PulsesLabel(s.elevation);
    switch (m.kind) {
    case SettingMistake::Kind::PulsesBeyondLines:
        return pulses + " " + std::to_string(m.pulses) + " is more than its " +
               std::to_string(LinesOfAxis(s.elevation)) + " lines count in " + CodeName(s.code) +
               " (" + std::to_string(m.capacity) + "): set " + pulses + " to " +
               std::to_string(m.capacity) + ".";
    case SettingMistake::Kind::TurnLength:
        return axis + " turns over at " + std::to_string(m.turn) + " steps, not at its pulses " +
               std::to_string(m.pulses) + ": set " + pulses + " to " + std::to_string(m.turn) + ".";
    case SettingMistake::Kind::Excess:
        // With the turn equal to the pulses set, the excess alone is wrong. Otherwise both fields
        // have to change together: pulses 1024, turn 720 and excess 152 give the advice to set the
        // pulses to 720 and the ExcessWert to 152.
        if (m.turn != m.pulses) {
            return axis + " looks like excess " + std::to_string(m.excess) + " over " +
                   std::to_string(m.turn) + " steps: set " + pulses + " to " +
                   std::to_string(m.turn) + " and its ExcessWert to " + std::to_string(m.excess) +
                   ".";
        }
        return axis + " looks like excess " + std::to_string(m.excess) +
               ": set its ExcessWert to " + std::to_string(m.excess) + ".";
    }
    // Not reached by a named kind. Without a default in the switch, a compiler that warns about
    // unhandled enumerators points at this place when a kind is added.
    return {};
}

// Leaves out the axis, because AxisVerdictText shows it as the verdict of that axis.
std::string SettingInShort(const AxisSymptom& s) {
    const SettingMistake& m = s.setting;
    switch (m.kind) {
    case SettingMistake::Kind::PulsesBeyondLines:
        return "pulses beyond its lines: set " + std::to_string(m.capacity);
    case SettingMistake::Kind::TurnLength:
        return "turns over at " + std::to_string(m.turn) + ": set pulses " + std::to_string(m.turn);
    case SettingMistake::Kind::Excess:
        return (m.turn != m.pulses ? "set pulses " + std::to_string(m.turn) + " and " : "set ") +
               std::string("ExcessWert ") + std::to_string(m.excess);
    }
    return {};
}

// What a broken select line does to each group it misroutes. One sentence for the whole rig,
// whichever axis tells it: the verdict line says it once.
std::string SelectLineSentence(const SelectLineFault& f) {
    // Groups read from another group's lines and groups never routed are gathered apart: each of
    // the first needs its own clause with its source, while the second share one.
    std::vector<std::string> reads, never;
    for (int g = 0; g < GroupCount; ++g) {
        if (!f.Misrouted(g)) {
            continue;
        }
        const int source = f.source[static_cast<std::size_t>(g)];
        const std::string name = WiringGroups[static_cast<std::size_t>(g)].name;
        // A negative source means that no select value reaches the group; it must not be used as
        // an index into WiringGroups.
        if (source < 0) {
            never.push_back(name);
        } else {
            reads.push_back(name + " reads " + WiringGroups[static_cast<std::size_t>(source)].name +
                            "'s lines");
        }
    }
    std::vector<std::string> parts = reads;
    // Two such groups become one clause, "X and Y are never routed", put after those that read
    // another group's lines.
    if (!never.empty()) {
        parts.push_back(ListNames(never, " and ") + (never.size() > 1 ? " are" : " is") +
                        " never routed");
    }
    return "Multiplexer select line of control bit " + std::to_string(f.bit) + " stuck at " +
           std::to_string(f.level) + ": " + ListNames(parts, "; ") +
           ". Check that line from the port to the multiplexer.";
}

// A latch that does not hold, as seen on one axis or both: one sentence for the rig, since both
// encoders share the latch.
std::string LatchSentence(const std::vector<const AxisSymptom*>& seen) {
    std::string axes;
    int jumps = 0;
    // The first axis gets the full phrase and the second just its number: 3 and 1 torn cycles read
    // "in 3 cycles and", the second axis's name, "in 1". The jumps are added up, since the
    // sentence tells them for both.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const AxisSymptom& s = *seen[i];
        axes +=
            i == 0 ? std::string(AxisName(s.elevation)) + " read torn words in " +
                         std::to_string(s.torn) + (s.torn == 1 ? " cycle" : " cycles")
                   : std::string(" and ") + AxisName(s.elevation) + " in " + std::to_string(s.torn);
        jumps += s.jumps;
    }
    const bool both = seen.size() > 1;
    std::string s = "Multiplexer latch not holding: " + axes + " (the groups of " +
                    (both ? "a" : "its") +
                    " word read from both sides of a step, whole again the next cycle)";
    // Words can be torn without causing a jump; the clause is then dropped rather than explaining
    // 0 jumps.
    if (jumps > 0) {
        s += std::string("; ") + (both ? "their " : "its ") +
             (jumps == 1 ? "jump is" : std::to_string(jumps) + " jumps are") + " explained by it";
    }
    return s + ". Check the multiplexer's latch (select value 3).";
}

// The note for an axis that only turns faster than the jump threshold.
std::string TooFastNote(const AxisFindings& a) {
    // A divisor of 8 reads as "1/8 of a turn". Raising the threshold means a smaller divisor, such
    // as 4 for a quarter turn.
    return std::string(AxisName(a.elevation)) + " turns more than 1/" +
           std::to_string(a.jumpDivisor) + " of a turn per cycle, steadily: its " +
           std::to_string(a.jumps) +
           " jumps are its speed; raise the jump threshold to judge them.";
}

// What the verdict line says when no symptom was found.
std::string NoFaultSummary(const LineCheckFindings& f) {
    // One loop for each kind of note, not for each axis, so that what is asked of the user stays
    // together: lines to exercise, lines to turn slower, speed, and the code to tick.
    std::string s = "No fault found.";
    std::vector<std::string> waiting;
    for (const AxisFindings& a : f.axes) {
        if (!a.notExercised.empty()) {
            waiting.push_back(std::string(AxisName(a.elevation)) + " " +
                              ListNames(LineNames(a.elevation, a.notExercised)));
        }
    }
    if (!waiting.empty()) {
        s += " Not yet exercised: " + ListNames(waiting, "; ") +
             " (turn each axis one way through its whole range).";
    }
    for (const AxisFindings& a : f.axes) {
        if (!a.cannotTell.empty()) {
            s += std::string(" ") + AxisName(a.elevation) + " " +
                 ListNames(LineNames(a.elevation, a.cannotTell)) +
                 ": cannot tell at this speed, turn slower.";
        }
    }
    for (const AxisFindings& a : f.axes) {
        if (a.tooFast) {
            s += " " + TooFastNote(a);
        }
    }
    for (const AxisFindings& a : f.axes) {
        // An axis that has taken no cycle still has its default code None, so without the test of
        // `waiting` it would be reported as having no code ticked.
        if (!a.waiting && a.code == AxisCode::None) {
            s += std::string(" ") + AxisName(a.elevation) +
                 " not judged: neither Gray nor Bin ticked.";
        }
    }
    return s;
}

} // namespace

// Words one line's verdict for its cell. Repaired and Intermittent call it again for the fault in
// `earlier`, which therefore has to be a plain fault, as Judge::SetOver sets it.
std::string LineCellText(const LineFinding& l, const MomentText& moment) {
    const bool elevation = l.line.elevation;
    switch (l.verdict) {
    case LineVerdict::Repaired: {
        // A copy is worded as if the old fault held all along. Clearing the stretches keeps
        // HeldWords from telling the time a second time inside the brackets: "fine since 14:03:05
        // (stuck active until then)".
        LineFinding earlier = l;
        earlier.verdict = l.earlier;
        earlier.stretches = {};
        return "fine since " + At(moment, *l.stretches.Recent().back().until) + " (" +
               LineCellText(earlier, moment) + " until then)";
    }
    case LineVerdict::Intermittent: {
        LineFinding earlier = l;
        earlier.verdict = l.earlier;
        earlier.stretches = {};
        // The present stretch is added just while the fault holds. Its `from` is read untested,
        // which needs a stretch that follows an earlier one to know its beginning.
        return "comes and goes: " + LineCellText(earlier, moment) + ", " +
               Times(l.stretches.Count()) +
               (l.stretches.Holds() ? ", now since " + At(moment, *l.stretches.Recent().back().from)
                                    : "");
    }
    case LineVerdict::StuckActive:
    case LineVerdict::StuckInactive:
        return Level(l.verdict == LineVerdict::StuckActive) + HeldWords(l.stretches, moment);
    case LineVerdict::Swapped:
        // Across the axes, `other` is a bit of the other axis, so both the axis and the line name
        // are taken with `elevation` negated.
        return (l.acrossAxes ? std::string("swapped with ") + AxisName(!elevation) + " " +
                                   LineName(!elevation, l.other)
                             : "swapped with " + LineName(elevation, l.other)) +
               HeldWords(l.stretches, moment);
    default:
        break;
    }
    // The verdicts left need no stretches. They are listed without a default, so that a compiler
    // warning can show a verdict added without words; those already answered above are there to
    // complete the list.
    switch (l.verdict) {
    case LineVerdict::Fine:
        return "fine";
    case LineVerdict::Unused:
        return "unused in this range";
    case LineVerdict::NotJudged:
        return "not judged: no code ticked";
    case LineVerdict::HeldBack:
        return "held back: wrong code";
    case LineVerdict::HeldBackBySetting:
        return "held back: wrong setting";
    case LineVerdict::NotRouted:
        return "not routed";
    case LineVerdict::Floating:
        return "floating or on a step edge";
    case LineVerdict::Erratic:
        return "erratic: floating or loose";
    case LineVerdict::Suspect:
        return "suspect: cannot tell which yet";
    case LineVerdict::Irregular:
        return "misses changes";
    // `other` holds the faulty line on the same axis that this line's evidence rests on, so the
    // cell points at what to mend first.
    case LineVerdict::AboveFaulty:
        return "cannot tell: " + LineName(elevation, l.other) + " is faulty";
    case LineVerdict::CannotTell:
        return "cannot tell yet: turn slower";
    case LineVerdict::NotYetExercised:
    case LineVerdict::StuckActive:
    case LineVerdict::StuckInactive:
    case LineVerdict::Swapped:
    case LineVerdict::Repaired:
    case LineVerdict::Intermittent:
        break;
    }
    // NotYetExercised is the one verdict that gets here. The edge is missing when none is known,
    // and 0 stands for the step from the last position back to the first, which a bare number
    // would not make clear.
    if (!l.edge) {
        return "not yet exercised";
    }
    return *l.edge == 0 ? "not yet exercised (edge at the wrap)"
                        : "not yet exercised (edge at " + std::to_string(*l.edge) + ")";
}

// Gives the full sentence for one symptom taken alone. `held` is empty for kinds that carry no
// stretches, as it is for a fault that held all along.
std::string SymptomSentence(const AxisSymptom& s, const MomentText& moment) {
    const std::string axis = AxisName(s.elevation);
    const std::string held = HeldWords(s.stretches, moment);
    const bool repaired = Repaired(s.stretches);
    switch (s.kind) {
    // `code` is the code ticked, so the advice names the other one: Gray ticked gives "looks like
    // BCD: tick Bin."
    case Kind::WrongCode:
        return axis + " looks like " +
               (s.code == AxisCode::Gray ? "BCD: tick Bin." : "Gray: tick Gray.");
    case Kind::Stuck:
        return StuckSentence(s, moment);
    case Kind::Erratic:
        return axis + " line " + Label(s.elevation, s.bit) +
               " erratic (floating or a loose contact): the positions run smooth only with it "
               "ignored.";
    // The ending limits the claim to the cycles it was tested on: the whole record, the part up to
    // the repair, or the stretches in which the pair was exchanged.
    case Kind::Swap:
        return axis + " lines " + Label(s.elevation, s.bit) + " and " +
               Label(s.elevation, s.other) + (repaired ? " were swapped" : " swapped") + held +
               (s.stretches.Empty() || s.stretches.Throughout()
                    ? ": with them exchanged the record runs smooth."
                : repaired ? ": with them exchanged until then the record runs smooth."
                           : ": with them exchanged over those cycles the record runs smooth.") +
               HeldAdvice(s.stretches, moment);
    // `bit` is the azimuth line and `other` the elevation line on both axes. Two symptoms with the
    // same stretches thus give the same sentence, and SummaryText says it once.
    case Kind::CrossSwap:
        return "Az line " + Label(false, s.bit) + " and El line " + Label(true, s.other) +
               (repaired ? " were swapped" : " swapped") + held +
               ": with them exchanged both records run smooth." + HeldAdvice(s.stretches, moment);
    case Kind::Suspects:
        return axis + " positions run smooth with " + JoinNames(SuspectOptions(s)) +
               ": cannot tell which yet.";
    case Kind::MissesChanges:
        return axis + " line " + Label(s.elevation, s.bit) + " misses changes: it kept its " +
               "level through " + std::to_string(s.missed) + " of " + std::to_string(s.judged) +
               " stretches where it should have changed (a loose contact, or swapped with a line "
               "the data cannot tell).";
    case Kind::Floating:
        return axis + " line " + Label(s.elevation, s.bit) +
               " floating or on a step edge: its level went to and fro while no line above it "
               "changed.";
    case Kind::Unexplained:
        // "These" are the causes found on the axis; Judge::Whole adds this symptom after them, so
        // their sentences normally come first.
        if (s.afterCauses) {
            return UnexplainedWords(s) + " that these do not explain" +
                   (s.fewCycles ? ": too few to tell why yet." : " yet.");
        }
        return UnexplainedWords(s) + (s.fewCycles
                                          ? ": too few to tell the cause yet."
                                          : " and no line or swapped pair explains it yet: keep "
                                            "the axis moving, and look at the cable and its "
                                            "connectors.");
    case Kind::UnusedActive:
        return axis + " positions beyond the pulses: " + UnusedActiveWords(s) + ".";
    case Kind::OutOfRange:
        return axis + " " + RangeWords(s) + " (seen " + std::to_string(s.lowest) + ".." +
               std::to_string(s.highest) + "): check the pulses and the excess.";
    case Kind::Setting:
        return SettingSentence(s);
    case Kind::SelectLine:
        return SelectLineSentence(s.routing);
    // Tells this axis's torn words alone. SummaryText bypasses this case to word both axes in one
    // sentence.
    case Kind::TornWords:
        return LatchSentence({&s});
    }
    return {};
}

// The short form for the axis's own verdict: no axis name, group, pin or advice, but still the
// times a fault held.
std::string SymptomInShort(const AxisSymptom& s, const MomentText& moment) {
    const bool el = s.elevation;
    const std::string was = Repaired(s.stretches) ? " was " : " ";
    const std::string held = HeldWords(s.stretches, moment);
    switch (s.kind) {
    case Kind::WrongCode:
        return s.code == AxisCode::Gray ? "looks like BCD: tick Bin" : "looks like Gray: tick Gray";
    case Kind::Stuck:
        return LineName(el, s.bit) + was + Level(s.active) + held;
    case Kind::Erratic:
        return LineName(el, s.bit) + " erratic";
    case Kind::Swap:
        return LineName(el, s.bit) + " and " + LineName(el, s.other) +
               (Repaired(s.stretches) ? " were swapped" : " swapped") + held;
    // The axis's own line comes first. With azimuth bit 3 and elevation bit 5, the azimuth tells 3
    // swapped with 5, and the elevation 5 swapped with 3.
    case Kind::CrossSwap: {
        const int mine = el ? s.other : s.bit;
        const int theirs = el ? s.bit : s.other;
        return LineName(el, mine) + (Repaired(s.stretches) ? " was swapped" : " swapped") +
               " with " + AxisName(!el) + " " + LineName(!el, theirs) + held;
    }
    case Kind::Suspects:
        return "jumps: " + JoinNames(SuspectOptions(s)) + "; cannot tell which yet";
    case Kind::MissesChanges:
        return LineName(el, s.bit) + " misses changes";
    case Kind::Floating:
        return LineName(el, s.bit) + " floating or on a step edge";
    case Kind::Unexplained:
        if (s.afterCauses) {
            return Times(s.jumps) + " more jumped: not explained yet";
        }
        return Times(s.jumps) + (s.fewCycles ? " jumped: too few to tell why yet"
                                             : " jumped: no line or pair explains it yet");
    case Kind::UnusedActive:
        return UnusedActiveWords(s);
    case Kind::OutOfRange:
        return RangeWords(s) + ": check pulses and excess";
    case Kind::Setting:
        return SettingInShort(s);
    case Kind::SelectLine:
        return "multiplexer select line " + std::to_string(s.routing.bit) + " stuck at " +
               std::to_string(s.routing.level);
    // The counts are this axis's own, unlike those in the summary, which adds up the jumps of
    // both.
    case Kind::TornWords:
        return "latch not holding: " + std::to_string(s.torn) +
               (s.torn == 1 ? " torn word, " : " torn words, ") + std::to_string(s.jumps) +
               (s.jumps == 1 ? " jump" : " jumps") + " explained by it";
    }
    return {};
}

// The first thing that applies is told, so the order goes from what prevents any judgement,
// through the symptoms, to what is merely still open.
std::string AxisVerdictText(const LineCheckFindings& f, bool elevation, const MomentText& moment) {
    const AxisFindings& a = f.axes[static_cast<std::size_t>(elevation)];
    // `anyActive` is false until a cycle shows an active line, so the count is tested too;
    // otherwise a check just started would read "no line active" instead of waiting.
    if (f.cycles > 0 && !f.anyActive) {
        return "no line active";
    }
    // Has to come before the test of the code, which is None by default until the axis is judged.
    if (a.waiting) {
        return "waiting for cycles";
    }
    if (a.code == AxisCode::None) {
        return "not judged: neither Gray nor Bin ticked";
    }
    // Repaired faults are listed here as well, with their times, although they do not count in
    // AxisFindings::Fault().
    if (!a.symptoms.empty()) {
        std::vector<std::string> shorts;
        for (const AxisSymptom& s : a.symptoms) {
            shorts.push_back(SymptomInShort(s, moment));
        }
        return ListNames(shorts, "; ");
    }
    // Said before the lines not yet exercised, as jumps from sheer speed have to be dealt with
    // before the rest of the axis can be judged.
    if (a.tooFast) {
        return "faster than the jump threshold";
    }
    if (!a.notExercised.empty()) {
        return "no fault found; not yet exercised: " +
               ListNames(LineNames(elevation, a.notExercised));
    }
    return "no fault found";
}

std::string SummaryText(const LineCheckFindings& f, const MomentText& moment) {
    // Must precede the test for active lines, which would otherwise report an unplugged
    // multiplexer before a single cycle was taken.
    if (f.cycles == 0) {
        return "Waiting for the first cycle.";
    }
    if (!f.anyActive) {
        return "No line active: multiplexer unplugged, encoders unpowered, or both axes at code 0.";
    }
    // Collected from both axes before any sentence is made. Each torn-words symptom then yields
    // the same combined sentence, and the search for duplicates below drops the second.
    std::vector<const AxisSymptom*> torn;
    for (const AxisFindings& a : f.axes) {
        for (const AxisSymptom& s : a.symptoms) {
            if (s.kind == Kind::TornWords) {
                torn.push_back(&s);
            }
        }
    }
    // The rig as it is now first, then what it had and no longer has.
    std::vector<std::string> now, before;
    for (const AxisFindings& a : f.axes) {
        for (const AxisSymptom& s : a.symptoms) {
            const std::string sentence =
                s.kind == Kind::TornWords ? LatchSentence(torn) : SymptomSentence(s, moment);
            std::vector<std::string>& said = s.Now() ? now : before;
            // Compared by text: a fault of the whole rig, such as a broken select line, is a
            // symptom of both axes but is said once.
            if (std::find(said.begin(), said.end(), sentence) == said.end()) {
                said.push_back(sentence);
            }
        }
    }
    // Both lists are empty just when there is no symptom at all. The notes on unexercised lines
    // and speed are therefore left out as soon as any fault is told, even a repaired one.
    if (now.empty() && before.empty()) {
        return NoFaultSummary(f);
    }
    if (now.empty()) {
        return "No fault now. " + ListNames(before, " ");
    }
    return ListNames(now, " ") + (before.empty() ? "" : " " + ListNames(before, " "));
}

std::string MomentBefore(std::chrono::steady_clock::time_point moment,
                         std::chrono::steady_clock::time_point last) {
    // Also takes in a moment later than `last`, where the difference is negative. From one second
    // on the age is told: 90 s gives "1 min 30 s ago".
    if (last - moment < std::chrono::seconds(1)) {
        return "just now";
    }
    return WiggleDurationText(last - moment) + " ago";
}

// Builds the whole report: the 25 lines in the order of the findings, both axes, and the summary,
// each worded from the same findings.
LineCheckReport WordFindings(const LineCheckFindings& f, const MomentText& given) {
    const auto last = f.lastCycleTime;
    // Without a wording from the caller, times are told as ages before the last cycle, not before
    // now, so the same findings give the same text whenever they are worded. The lambda keeps its
    // own copy of `last`.
    const MomentText moment =
        given ? given : MomentText([last](std::chrono::steady_clock::time_point t) {
            return MomentBefore(t, last);
        });
    LineCheckReport report;
    report.cycles = f.cycles;
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
        const LineFinding& l = f.lines[i];
        LineReport& r = report.lines[i];
        r.line = l.line;
        r.name = LineName(l.line.elevation, l.line.bit);
        r.group = GroupName(l.line.elevation, l.line.bit);
        r.pin = ConnectorPin(l.line.elevation, l.line.bit);
        r.known = l.known;
        r.active = l.active;
        r.changes = l.changes;
        r.secondsSinceChange = l.secondsSinceChange;
        r.verdict = l.verdict;
        r.verdictText = LineCellText(l, moment);
    }
    // The flag doubles as the index: azimuth is 0 and elevation 1, in the findings and in the
    // report.
    for (const bool elevation : {false, true}) {
        const AxisFindings& a = f.axes[static_cast<std::size_t>(elevation)];
        AxisReport& r = report.axes[static_cast<std::size_t>(elevation)];
        r.elevation = elevation;
        r.code = a.code;
        r.positionsSeen = a.positionsSeen;
        r.lowest = a.lowest;
        r.highest = a.highest;
        r.cycles = a.cycles;
        r.jumps = a.jumps;
        r.invalidDigits = a.invalidDigits;
        // True just for a fault that holds or comes and goes. An axis whose faults are all
        // repaired has this false while its verdict text still tells of them.
        r.fault = a.Fault();
        r.verdict = AxisVerdictText(f, elevation, moment);
    }
    report.summary = SummaryText(f, moment);
    return report;
}

// The wiggle test's words.

namespace {

// The index runs over both axes in indicator order: 14 is L14 of the azimuth, 15 is L50 of the
// elevation.
std::string WiggleLineName(int index) {
    const EncoderLine line = LineAt(index);
    return LineName(line.elevation, line.bit);
}

// Takes indicator indexes, not bits, so one list can hold lines of both axes; LineNames would need
// one axis for all of them.
std::string WiggleLineList(const std::vector<int>& lines) {
    std::string s;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        s += (i == 0 ? "" : ", ") + WiggleLineName(lines[i]);
    }
    return s;
}

// Keeps the fraction, which WiggleDurationText drops: 2500 ms is 2.5 here and "2 s" there.
double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

} // namespace

std::string WiggleDurationText(std::chrono::steady_clock::duration d) {
    // Cut to whole seconds, and a negative duration counts as 0. The type given to std::max is
    // needed where the clock's count is not a long long, as both arguments must agree.
    const auto s =
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(d).count());
    if (s < 60) {
        return std::to_string(s) + " s";
    }
    if (s < 3600) {
        return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    }
    // From an hour on the seconds are dropped and the minutes get two digits: 3900 s reads "1 h 05
    // min". The hours do not wrap at a day.
    const long long minutes = s / 60 % 60;
    return std::to_string(s / 3600) + " h " + (minutes < 10 ? "0" : "") + std::to_string(minutes) +
           " min";
}

// Has no full stop, because WiggleAdviceText adds it, as it does after WiggleSuspectText.
std::string RestingInactiveText(int line) {
    return WiggleLineName(line) +
           " rests inactive: an open wire there cannot show; move the axis until it rests active "
           "and repeat";
}

// Points from the pattern to the part of the wiring it suggests. OneLine needs at least one entry
// in `lines`, and WholeGroup a `group` that is a valid index: its default of -1 is not one.
std::string WiggleSuspectText(const WiggleSuspect& s) {
    switch (s.pattern) {
    case WigglePattern::OneLine: {
        const EncoderLine line = LineAt(s.lines.front());
        return WiggleLineName(s.lines.front()) + " (" + GroupName(line.elevation, line.bit) +
               ", pin " + std::to_string(ConnectorPin(line.elevation, line.bit)) +
               ") changed alone: look at its wire between the encoder and the multiplexer, or "
               "at the encoder";
    }
    case WigglePattern::OnePin:
        return WiggleLineList(s.lines) + " changed, all on pin " + std::to_string(s.pin) +
               ": look at the wire of pin " + std::to_string(s.pin) +
               " between the multiplexer and the PC";
    case WigglePattern::WholeGroup:
        return std::string("All lines of ") + WiringGroups[static_cast<std::size_t>(s.group)].name +
               " changed at once: look at the multiplexer's select lines and its latch";
    }
    return {};
}

std::string WiggleNoteText(const WiggleFindings& f) {
    switch (f.state) {
    // Off covers both a test never started, which gets the instructions, and a stopped one.
    case WiggleState::Off:
        return f.started ? "Stopped."
                         : "Stand both axes, press Start, then move each cable section "
                           "and connector for ten seconds.";
    case WiggleState::Running:
        return "Running: the axes stand; every change of a line counts.";
    case WiggleState::Paused: {
        // Elevation is what remains when the azimuth does not turn, so Paused is expected to come
        // with at least one of the flags set.
        const char* axes = f.moving[0] && f.moving[1] ? "Both axes turn"
                           : f.moving[0]              ? "The azimuth turns"
                                                      : "The elevation turns";
        return std::string("Paused: ") + axes +
               "; changes do not count until it stands still again.";
    }
    }
    return {};
}

std::string WiggleAdviceText(const WiggleFindings& f) {
    // Before the first start there are no counts to word. After a stop the advice stays, since the
    // findings keep the last run's counts.
    if (!f.started) {
        return {};
    }
    std::string s;
    // Does not end the advice: lines resting inactive are still named below, as no event means
    // little for a wire that could not have shown one.
    if (f.events == 0) {
        s = "No event in " + WiggleDurationText(f.elapsed) + ".";
    }
    for (const WiggleSuspect& suspect : f.suspects) {
        s += (s.empty() ? "" : " ") + WiggleSuspectText(suspect) + ".";
    }
    // One such line gets its own sentence; several share one with their number, so the same
    // explanation is not repeated for each.
    if (f.restingInactive.size() == 1) {
        s += (s.empty() ? "" : " ") + RestingInactiveText(f.restingInactive.front()) + ".";
    } else if (!f.restingInactive.empty()) {
        s += (s.empty() ? "" : " ") + std::to_string(f.restingInactive.size()) +
             " lines could not be judged: " + WiggleLineList(f.restingInactive) +
             " rest inactive, where an open wire cannot show; move the axes until they rest "
             "active and repeat.";
    }
    return s;
}

// Pairs plain numbers with their words, so that `elapsedSeconds` and `elapsed` come from the same
// duration.
WiggleReport WordWiggle(const WiggleFindings& f) {
    WiggleReport r;
    r.state = f.state;
    r.events = f.events;
    r.elapsedSeconds = Seconds(f.elapsed);
    r.elapsed = WiggleDurationText(f.elapsed);
    r.note = WiggleNoteText(f);
    for (const WiggleLineEvents& l : f.lines) {
        const EncoderLine line = LineAt(l.line);
        // The braces fill the fields by position: a change in the order of the report's line
        // fields has to be matched here.
        r.lines.push_back({l.line, LineName(line.elevation, line.bit),
                           GroupName(line.elevation, line.bit),
                           ConnectorPin(line.elevation, line.bit), l.events, Seconds(l.sinceLast)});
    }
    r.advice = WiggleAdviceText(f);
    return r;
}
