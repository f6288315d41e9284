// The words for each kind of finding, as the window, the remote page and every other reader show
// them.

#include "LineCheckWording.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using Kind = AxisSymptom::Kind;

// Builds one cell's finding. `bit` counts within its own axis, from 0, and so does `other`;
// `across` says that `other` belongs to the opposite axis. The defaults leave a verdict without a
// partner line and without an edge, so a case spells out only what its wording uses.
LineFinding Line(bool elevation, int bit, LineVerdict verdict, int other = -1, bool across = false,
                 std::optional<int> edge = {}) {
    LineFinding l;
    l.line = {elevation, bit};
    l.verdict = verdict;
    l.other = other;
    l.acrossAxes = across;
    l.edge = edge;
    return l;
}

// For a `CrossSwap`, `bit` is the azimuth line and `other` the elevation line, whichever axis
// `elevation` names. This differs from `Line` above, where `bit` is on the finding's own axis. The
// pair (8, 3) therefore means Az L8 and El L53 in both axes' symptoms.
AxisSymptom Symptom(Kind kind, bool elevation, int bit = -1, int other = -1) {
    return AxisSymptom::Of(kind, elevation, bit, other);
}

} // namespace

TEST(LineCheckWordingTest, EachLineVerdictHasItsCellText) {
    struct Case {
        LineFinding line;
        std::string text;
    };
    // Elevation lines are shown as 50 plus their bit: `other` 6 on elevation gives L56, while on
    // azimuth 7 stays L7. The axis is named only when the partner is across, as in "El L53" for
    // bit 3. An edge of 0 is a real value and reads as "the wrap", so it must stay distinct from
    // the empty optional, which adds no bracket at all.
    const Case cases[] = {
        {Line(false, 3, LineVerdict::Fine), "fine"},
        {Line(false, 14, LineVerdict::Unused), "unused in this range"},
        {Line(true, 2, LineVerdict::NotJudged), "not judged: no code ticked"},
        {Line(false, 4, LineVerdict::HeldBack), "held back: wrong code"},
        {Line(true, 4, LineVerdict::HeldBackBySetting), "held back: wrong setting"},
        {Line(false, 2, LineVerdict::NotRouted), "not routed"},
        {Line(false, 5, LineVerdict::StuckActive), "stuck active"},
        {Line(false, 5, LineVerdict::StuckInactive), "stuck inactive"},
        {Line(true, 0, LineVerdict::Floating), "floating or on a step edge"},
        {Line(false, 1, LineVerdict::Erratic), "erratic: floating or loose"},
        {Line(false, 6, LineVerdict::Swapped, 7), "swapped with L7"},
        {Line(true, 7, LineVerdict::Swapped, 6), "swapped with L56"},
        {Line(false, 8, LineVerdict::Swapped, 3, true), "swapped with El L53"},
        {Line(true, 3, LineVerdict::Swapped, 8, true), "swapped with Az L8"},
        {Line(false, 2, LineVerdict::Suspect), "suspect: cannot tell which yet"},
        {Line(false, 9, LineVerdict::Irregular), "misses changes"},
        {Line(false, 2, LineVerdict::AboveFaulty, 7), "cannot tell: L7 is faulty"},
        {Line(true, 1, LineVerdict::AboveFaulty, 5), "cannot tell: L55 is faulty"},
        {Line(false, 0, LineVerdict::CannotTell), "cannot tell yet: turn slower"},
        {Line(false, 7, LineVerdict::NotYetExercised), "not yet exercised"},
        {Line(false, 7, LineVerdict::NotYetExercised, -1, false, 128),
         "not yet exercised (edge at 128)"},
        {Line(false, 8, LineVerdict::NotYetExercised, -1, false, 0),
         "not yet exercised (edge at the wrap)"},
    };
    // No moment function is passed here. These findings carry no stretches, so their texts hold no
    // time words.
    for (const Case& c : cases) {
        EXPECT_EQ(LineCellText(c.line), c.text) << c.text;
    }
}

TEST(LineCheckWordingTest, EachSymptomHasItsSentenceAndItsShortForm) {
    // With `changes` left alone the sentence says "never changed", and `neighbourChanges` supplies
    // the evidence. The neighbour is the line below: bit 5 is compared with L4.
    AxisSymptom stuck = Symptom(Kind::Stuck, false, 5);
    stuck.neighbourChanges = 5;
    // Bit 0 has no line below it, so the neighbour named is the one above, L51. A nonzero
    // `changes` turns "never changed" into "has not changed since", and a single neighbour change
    // reads "once" rather than "1 times".
    AxisSymptom stuckSince = Symptom(Kind::Stuck, true, 0);
    stuckSince.active = true;
    stuckSince.changes = 2;
    stuckSince.neighbourChanges = 1;
    // Without neighbour changes there is no comparison to quote, so the sentence falls back on the
    // reason that the positions run smooth only with the line ignored.
    AxisSymptom stuckAlone = Symptom(Kind::Stuck, false, 9);
    AxisSymptom gray = Symptom(Kind::WrongCode, false);
    gray.code = AxisCode::Gray;
    AxisSymptom bcd = Symptom(Kind::WrongCode, true);
    bcd.code = AxisCode::Bcd;
    // One cause of each kind, to pin how the list is joined: commas, then "or" before the last.
    // Only the cross swap names its axes, since its bits 1 and 2 lie on different ones (Az L1, El
    // L52); the others take the axis of the symptom.
    AxisSymptom suspects = Symptom(Kind::Suspects, false);
    suspects.causes = {{Hypothesis::Kind::FreedLine, false, 2, 0},
                       {Hypothesis::Kind::Swap, false, 3, 4},
                       {Hypothesis::Kind::CrossSwap, false, 1, 2}};
    AxisSymptom misses = Symptom(Kind::MissesChanges, false, 4);
    misses.missed = 3;
    misses.judged = 7;
    // `fewCycles` picks the ending "too few to tell the cause yet" instead of the advice to look
    // at the cable. One jump reads "once".
    AxisSymptom fewJumps = Symptom(Kind::Unexplained, false);
    fewJumps.jumps = 1;
    fewJumps.fewCycles = true;
    AxisSymptom manyJumps = Symptom(Kind::Unexplained, true);
    manyJumps.jumps = 12;
    // Adds the bracket about BCD digits to the full sentence only; the short form leaves it out.
    manyJumps.invalidDigits = true;
    // One line and two lines are both needed, because the wording changes between "unused line"
    // and "unused lines".
    AxisSymptom unused = Symptom(Kind::UnusedActive, false);
    unused.lines = {9};
    AxisSymptom unusedTwo = Symptom(Kind::UnusedActive, true);
    unusedTwo.lines = {8, 9};
    // The allowed range is worded from the pulses, 360 giving 0..359, and the full sentence adds
    // the lowest and highest positions seen. The short form drops the seen values.
    AxisSymptom range = Symptom(Kind::OutOfRange, false);
    range.pulses = 360;
    range.lowest = 0;
    range.highest = 511;
    // `code` shows only in the sentence for pulses beyond the lines, which names the code the
    // capacity was counted in. That capacity depends on it: 10 lines in Gray give 2^10 = 1024,
    // while 15 lines in BCD give three full digits on 12 lines and 0..7 on the last three, so 8 *
    // 1000 = 8000.
    const auto setting = [](bool elevation, SettingMistake m, AxisCode code = AxisCode::Gray) {
        AxisSymptom s = Symptom(Kind::Setting, elevation);
        s.code = code;
        s.setting = m;
        return s;
    };
    using Mistake = SettingMistake::Kind;
    // The routing holds the control bit, the level it is stuck at, and for each of the five groups
    // (Az-LB, Az-MB, Az-HB, El-LB, El-HB) the group whose lines are really read, or -1 for none.
    // An entry equal to its own index is right and goes unmentioned. In {2, 1, 2, -1, -1} the
    // first entry says that Az-LB reads group 2, Az-HB, and the last two that both elevation
    // groups are never routed.
    AxisSymptom select = Symptom(Kind::SelectLine, false);
    select.routing = {1, 0, {2, 1, 2, -1, -1}};
    AxisSymptom selectOne = Symptom(Kind::SelectLine, true);
    selectOne.routing = {2, 0, {0, 1, 2, -1, 0}};
    // The two torn-word symptoms differ in their counts so that both number forms are pinned: "3
    // cycles" with "its 6 jumps are", and "1 cycle" with "its jump is".
    AxisSymptom torn = Symptom(Kind::TornWords, false);
    torn.torn = 3;
    torn.jumps = 6;
    AxisSymptom tornOnce = Symptom(Kind::TornWords, true);
    tornOnce.torn = 1;
    tornOnce.jumps = 1;
    struct Case {
        AxisSymptom symptom;
        std::string sentence, inShort;
    };
    // The numbers in a setting mistake are, in order, the pulses now set, what the lines can
    // count, the turn length found and the excess. An excess with pulses 360 and turn 360 asks for
    // the ExcessWert alone; with pulses 512 and turn 360 it asks for both settings. Group and pin
    // follow from the bit: lines come in groups of five, and the same place in a group has the
    // same pin, so L4 and L9 are both on pin 11, and L5 and L50 both on pin 15.
    const Case cases[] = {
        {torn,
         "Multiplexer latch not holding: Az read torn words in 3 cycles (the groups of its word "
         "read from both sides of a step, whole again the next cycle); its 6 jumps are explained "
         "by it. Check the multiplexer's latch (select value 3).",
         "latch not holding: 3 torn words, 6 jumps explained by it"},
        {tornOnce,
         "Multiplexer latch not holding: El read torn words in 1 cycle (the groups of its word "
         "read from both sides of a step, whole again the next cycle); its jump is explained by "
         "it. Check the multiplexer's latch (select value 3).",
         "latch not holding: 1 torn word, 1 jump explained by it"},
        {select,
         "Multiplexer select line of control bit 1 stuck at 0: Az-LB reads Az-HB's lines; El-LB "
         "and El-HB are never routed. Check that line from the port to the multiplexer.",
         "multiplexer select line 1 stuck at 0"},
        {selectOne,
         "Multiplexer select line of control bit 2 stuck at 0: El-HB reads Az-LB's lines; El-LB "
         "is never routed. Check that line from the port to the multiplexer.",
         "multiplexer select line 2 stuck at 0"},
        {setting(false, {Mistake::TurnLength, 400, 32768, 360, 0}),
         "Az turns over at 360 steps, not at its pulses 400: set Az-Puls per 360° to 360.",
         "turns over at 360: set pulses 360"},
        {setting(true, {Mistake::PulsesBeyondLines, 2000, 1024, 0, 0}),
         "El-Puls per 360° 2000 is more than its 10 lines count in Gray (1024): set El-Puls per "
         "360° to 1024.",
         "pulses beyond its lines: set 1024"},
        {setting(false, {Mistake::PulsesBeyondLines, 9000, 8000, 0, 0}, AxisCode::Bcd),
         "Az-Puls per 360° 9000 is more than its 15 lines count in BCD (8000): set Az-Puls per "
         "360° to 8000.",
         "pulses beyond its lines: set 8000"},
        {setting(true, {Mistake::Excess, 360, 1024, 360, 76}),
         "El looks like excess 76: set its ExcessWert to 76.", "set ExcessWert 76"},
        {setting(false, {Mistake::Excess, 512, 32768, 360, 76}),
         "Az looks like excess 76 over 360 steps: set Az-Puls per 360° to 360 and its ExcessWert "
         "to 76.",
         "set pulses 360 and ExcessWert 76"},
        {gray, "Az looks like BCD: tick Bin.", "looks like BCD: tick Bin"},
        {bcd, "El looks like Gray: tick Gray.", "looks like Gray: tick Gray"},
        {stuck,
         "Az line L5 (Az-MB, pin 15) stuck inactive: it never changed while L4 changed 5 "
         "times.",
         "L5 stuck inactive"},
        {stuckSince,
         "El line L50 (El-LB, pin 15) stuck active: it has not changed since while "
         "L51 changed once.",
         "L50 stuck active"},
        {stuckAlone,
         "Az line L9 (Az-MB, pin 11) stuck inactive: the positions run smooth only "
         "with it ignored.",
         "L9 stuck inactive"},
        {Symptom(Kind::Erratic, false, 1),
         "Az line L1 (Az-LB, pin 13) erratic (floating or a loose contact): the positions run "
         "smooth only with it ignored.",
         "L1 erratic"},
        {Symptom(Kind::Swap, false, 6, 7),
         "Az lines L6 (Az-MB, pin 13) and L7 (Az-MB, pin 12) swapped: with them exchanged the "
         "record runs smooth.",
         "L6 and L7 swapped"},
        {Symptom(Kind::CrossSwap, false, 8, 3),
         "Az line L8 (Az-MB, pin 10) and El line L53 (El-LB, pin 10) swapped: with them "
         "exchanged both records run smooth.",
         "L8 swapped with El L53"},
        {Symptom(Kind::CrossSwap, true, 8, 3),
         "Az line L8 (Az-MB, pin 10) and El line L53 (El-LB, pin 10) swapped: with them "
         "exchanged both records run smooth.",
         "L53 swapped with Az L8"},
        {suspects,
         "Az positions run smooth with L2 ignored, L3 and L4 exchanged or Az L1 and El L52 "
         "exchanged: cannot tell which yet.",
         "jumps: L2 ignored, L3 and L4 exchanged or Az L1 and El L52 exchanged; cannot tell "
         "which yet"},
        {misses,
         "Az line L4 (Az-LB, pin 11) misses changes: it kept its level through 3 of 7 stretches "
         "where it should have changed (a loose contact, or swapped with a line the data cannot "
         "tell).",
         "L4 misses changes"},
        {Symptom(Kind::Floating, true, 2),
         "El line L52 (El-LB, pin 12) floating or on a step edge: its level went to and fro "
         "while no line above it changed.",
         "L52 floating or on a step edge"},
        {fewJumps, "Az positions jumped once: too few to tell the cause yet.",
         "once jumped: too few to tell why yet"},
        {manyJumps,
         "El positions jumped 12 times (or showed invalid BCD digits) and no line or swapped "
         "pair explains it yet: keep the axis moving, and look at the cable and its connectors.",
         "12 times jumped: no line or pair explains it yet"},
        {unused, "Az positions beyond the pulses: unused line L9 active.", "unused line L9 active"},
        {unusedTwo, "El positions beyond the pulses: unused lines L58, L59 active.",
         "unused lines L58, L59 active"},
        {range, "Az positions outside 0..359 (seen 0..511): check the pulses and the excess.",
         "positions outside 0..359: check pulses and excess"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SymptomSentence(c.symptom), c.sentence);
        EXPECT_EQ(SymptomInShort(c.symptom), c.inShort);
    }
}

namespace {

// A healthy, judged rig: cycles seen, a line active, both axes past waiting and read as Gray. Each
// case below starts from it and alters only what it is about. The elevation flag has to be set by
// hand, as it is for the default findings in the next test.
LineCheckFindings Judged() {
    LineCheckFindings f;
    f.cycles = 200;
    f.anyActive = true;
    for (AxisFindings& a : f.axes) {
        a.waiting = false;
        a.code = AxisCode::Gray;
        a.jumpDivisor = 32;
    }
    f.axes[1].elevation = true;
    return f;
}

} // namespace

TEST(LineCheckWordingTest, TheVerdictLineAndTheAxisPanelSayWhatWasFoundOrWhatIsMissing) {
    struct Case {
        const char* name;
        LineCheckFindings findings;
        std::string summary, azimuth, elevation;
    };
    LineCheckFindings none;
    none.axes[1].elevation = true;
    // Cycles have arrived but every line is low. That can be a dead cable or supply, but also both
    // encoders resting at code 0, so the expected text offers all of these.
    LineCheckFindings dark = Judged();
    dark.anyActive = false;
    // The summary merges both axes' unexercised lines, and bit 9 on elevation becomes L59. The
    // line that cannot be told at this speed appears in the summary only; the azimuth panel leaves
    // L0 out.
    LineCheckFindings waiting = Judged();
    waiting.axes[0].notExercised = {13, 14};
    waiting.axes[1].notExercised = {9};
    waiting.axes[0].cannotTell = {0};
    // Jumps put down to speed are not a fault, so the summary still opens with "No fault found"
    // although 40 were counted. The divisor 64 is printed as 1/64 of a turn. An axis with no code
    // ticked is reported as not judged instead of as healthy.
    LineCheckFindings fast = Judged();
    fast.axes[0].tooFast = true;
    fast.axes[0].jumps = 40;
    fast.axes[0].jumpDivisor = 64;
    fast.axes[1].code = AxisCode::None;
    // Both axes carry the same pair, and both symptoms produce the same full sentence. The summary
    // must print it once, while each panel words it from its own side.
    LineCheckFindings cross = Judged();
    cross.axes[0].symptoms = {Symptom(Kind::CrossSwap, false, 8, 3)};
    cross.axes[1].symptoms = {Symptom(Kind::CrossSwap, true, 8, 3)};
    // The counts differ per axis so that merging shows: the summary keeps 3 and 2 cycles apart but
    // adds the jumps, 6 + 4 = 10. The panels keep their own counts.
    LineCheckFindings latch = Judged();
    latch.axes[0].symptoms = {Symptom(Kind::TornWords, false)};
    latch.axes[0].symptoms[0].torn = 3;
    latch.axes[0].symptoms[0].jumps = 6;
    latch.axes[1].symptoms = {Symptom(Kind::TornWords, true)};
    latch.axes[1].symptoms[0].torn = 2;
    latch.axes[1].symptoms[0].jumps = 4;
    // With faults on azimuth, the summary consists of their sentences alone; that elevation turns
    // too fast is told only in its panel. The azimuth panel joins the two short forms with a
    // semicolon, in the order of the symptoms.
    LineCheckFindings two = Judged();
    two.axes[0].symptoms = {Symptom(Kind::Swap, false, 6, 7), Symptom(Kind::Floating, false, 1)};
    two.axes[1].tooFast = true;
    const Case cases[] = {
        {"nothing yet", none, "Waiting for the first cycle.", "waiting for cycles",
         "waiting for cycles"},
        {"no line active", dark,
         "No line active: multiplexer unplugged, encoders unpowered, or both axes at code 0.",
         "no line active", "no line active"},
        {"healthy", Judged(), "No fault found.", "no fault found", "no fault found"},
        {"not yet exercised and too quick", waiting,
         "No fault found. Not yet exercised: Az L13, L14; El L59 (turn each axis one way through "
         "its whole range). Az L0: cannot tell at this speed, turn slower.",
         "no fault found; not yet exercised: L13, L14", "no fault found; not yet exercised: L59"},
        {"faster than the threshold, El not judged", fast,
         "No fault found. Az turns more than 1/64 of a turn per cycle, steadily: its 40 jumps are "
         "its speed; raise the jump threshold to judge them. El not judged: neither Gray nor Bin "
         "ticked.",
         "faster than the jump threshold", "not judged: neither Gray nor Bin ticked"},
        {"a pair across the axes is said once", cross,
         "Az line L8 (Az-MB, pin 10) and El line L53 (El-LB, pin 10) swapped: with them "
         "exchanged both records run smooth.",
         "L8 swapped with El L53", "L53 swapped with Az L8"},
        {"a latch seen on both axes is said once", latch,
         "Multiplexer latch not holding: Az read torn words in 3 cycles and El in 2 (the groups "
         "of a word read from both sides of a step, whole again the next cycle); their 10 jumps "
         "are explained by it. Check the multiplexer's latch (select value 3).",
         "latch not holding: 3 torn words, 6 jumps explained by it",
         "latch not holding: 2 torn words, 4 jumps explained by it"},
        {"faults before notes", two,
         "Az lines L6 (Az-MB, pin 13) and L7 (Az-MB, pin 12) swapped: with them exchanged the "
         "record runs smooth. Az line L1 (Az-LB, pin 13) floating or on a step edge: its level "
         "went to and fro while no line above it changed.",
         "L6 and L7 swapped; L1 floating or on a step edge", "faster than the jump threshold"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SummaryText(c.findings), c.summary) << c.name;
        EXPECT_EQ(AxisVerdictText(c.findings, false), c.azimuth) << c.name;
        EXPECT_EQ(AxisVerdictText(c.findings, true), c.elevation) << c.name;
    }
}

namespace {

using TimePoint = std::chrono::steady_clock::time_point;

// Fixed points on the steady clock keep the expected times independent of when the test runs.
TimePoint At(int seconds) {
    return TimePoint(std::chrono::seconds(seconds));
}

// A moment as the seconds after the zero of the steady clock, so each sentence shows its times.
std::string Seconds(TimePoint t) {
    return std::to_string(
               std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count()) +
           " s";
}

// Builds a history from pairs of seconds, in the order given. A negative start means the beginning
// is unknown, as when the fault was there from the outset; a negative end leaves the stretch open,
// so the fault is still present. {-1, 50} is therefore a fault that was over at 50 s, and {90, -1}
// one that goes on since 90 s. Zero counts as a real time in both places. An open stretch belongs
// last, since the next pair would begin another without ending it.
FaultStretches Over(std::initializer_list<std::pair<int, int>> stretches) {
    FaultStretches s;
    for (const auto& [from, until] : stretches) {
        s.Begin(from < 0 ? std::nullopt : std::optional(At(from)));
        if (until >= 0) {
            s.End(At(until));
        }
    }
    return s;
}

} // namespace

// A fault that began after the check started, one that was repaired, one that comes and goes:
// each says when, in the cell, the sentence and the axis panel; the verdict line speaks of the
// rig as it is now and tells what it had after that.
TEST(LineCheckWordingTest, FaultsThatBeganEndedOrComeAndGoSayWhen) {
    const MomentText moment = Seconds;
    struct Cell {
        LineFinding line;
        std::string text;
    };
    // One open stretch adds "since" and its start to the ordinary verdict text.
    LineFinding since = Line(false, 4, LineVerdict::Swapped, 5);
    since.stretches = Over({{30, -1}});
    // The verdict alone says only that the line is fine now; `earlier` supplies what was wrong and
    // the end of the stretch supplies when it stopped.
    LineFinding repaired = Line(false, 7, LineVerdict::Repaired);
    repaired.earlier = LineVerdict::StuckActive;
    repaired.stretches = Over({{-1, 50}});
    // Three stretches give "3 times", and because the last is open the text adds that the fault is
    // there now, since 90 s.
    LineFinding intermittent = Line(true, 3, LineVerdict::Intermittent);
    intermittent.earlier = LineVerdict::StuckInactive;
    intermittent.stretches = Over({{10, 30}, {50, 70}, {90, -1}});
    const Cell cells[] = {
        {since, "swapped with L5 since 30 s"},
        {repaired, "fine since 50 s (stuck active until then)"},
        {intermittent, "comes and goes: stuck inactive, 3 times, now since 90 s"},
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(LineCellText(c.line, moment), c.text);
    }

    // With a start time, the sentence also limits its claim to "over those cycles", because the
    // exchange explains the record only while the swap lasted.
    AxisSymptom swapSince = AxisSymptom::Of(Kind::Swap, false, 4, 5);
    swapSince.stretches = Over({{30, -1}});
    AxisSymptom stuckUntil = AxisSymptom::Of(Kind::Stuck, false, 7);
    stuckUntil.active = true;
    stuckUntil.stretches = Over({{-1, 50}});
    // Both stretches are closed, yet `Now()` is expected to be true: a fault that came back counts
    // as current even during a pause. Compare `stuckUntil`, whose single closed stretch makes it a
    // past fault.
    AxisSymptom comesAndGoes = AxisSymptom::Of(Kind::Stuck, true, 3);
    comesAndGoes.stretches = Over({{10, 30}, {50, 70}});
    AxisSymptom more = AxisSymptom::Of(Kind::Unexplained, false);
    more.jumps = 4;
    // Marks jumps left over after other symptoms explained theirs, hence "also" in the sentence
    // and "more" in the short form. It has no stretches, and `Now()` is true for it.
    more.afterCauses = true;
    struct Sentence {
        AxisSymptom symptom;
        std::string sentence, inShort;
        bool now;
    };
    const Sentence sentences[] = {
        {swapSince,
         "Az lines L4 (Az-LB, pin 11) and L5 (Az-MB, pin 15) swapped since 30 s: with them "
         "exchanged over those cycles the record runs smooth.",
         "L4 and L5 swapped since 30 s", true},
        {stuckUntil,
         "Az line L7 (Az-MB, pin 12) was stuck active until 50 s. Fine since 50 s: if nobody "
         "mended it, look for a loose contact there.",
         "L7 was stuck active until 50 s", false},
        {comesAndGoes,
         "El line L53 (El-LB, pin 10) stuck inactive at times (2 times: 10 s to 30 s, 50 s to "
         "70 s). It comes and goes: a loose contact or a damaged wire; the wiggle test finds "
         "where.",
         "L53 stuck inactive at times (2 times: 10 s to 30 s, 50 s to 70 s)", true},
        {more, "Az positions also jumped 4 times that these do not explain yet.",
         "4 times more jumped: not explained yet", true},
    };
    for (const Sentence& s : sentences) {
        EXPECT_EQ(SymptomSentence(s.symptom, moment), s.sentence);
        EXPECT_EQ(SymptomInShort(s.symptom, moment), s.inShort);
        EXPECT_EQ(s.symptom.Now(), s.now) << s.sentence;
    }

    // A past fault stays in the symptoms and is still told, after "No fault now.", but it must not
    // make `Fault()` true. Code that needs the present state has to ask `Fault()`, not whether the
    // list is empty.
    LineCheckFindings repairedOnly = Judged();
    repairedOnly.axes[0].symptoms = {stuckUntil};
    EXPECT_EQ(SummaryText(repairedOnly, moment),
              "No fault now. Az line L7 (Az-MB, pin 12) was stuck active until 50 s. Fine since "
              "50 s: if nobody mended it, look for a loose contact there.");
    EXPECT_FALSE(repairedOnly.axes[0].Fault());
    // The past fault is put first in the list on purpose: the summary must reorder and open with
    // the current swap. `rfind` with position 0 can match only at the very start, so a result of 0
    // means the text begins with those words.
    LineCheckFindings nowFirst = Judged();
    nowFirst.axes[0].symptoms = {stuckUntil, swapSince};
    EXPECT_EQ(SummaryText(nowFirst, moment).rfind("Az lines L4", 0), 0u);
    EXPECT_TRUE(nowFirst.axes[0].Fault());
}

// Without a clock, the words count back from the last cycle.
TEST(LineCheckWordingTest, WithoutAClockMomentsAreToldAsHowLongAgo) {
    // The first argument is the moment told and the second the one counted back from. A difference
    // of 0 gives "just now", and 70 s splits into 1 min 10 s; below a minute only seconds are
    // shown.
    EXPECT_EQ(MomentBefore(At(100), At(100)), "just now");
    EXPECT_EQ(MomentBefore(At(30), At(100)), "1 min 10 s ago");
    EXPECT_EQ(MomentBefore(At(95), At(100)), "5 s ago");
    // `WordFindings` is given no moment function, so it measures from `lastCycleTime`: 150 - 30 =
    // 120 s, told as "2 min 0 s ago" with the zero seconds kept. The colon in the searched text
    // makes sure that the time ends there and the sentence goes on.
    LineCheckFindings f = Judged();
    f.lastCycleTime = At(150);
    AxisSymptom s = AxisSymptom::Of(Kind::Swap, false, 4, 5);
    s.stretches = Over({{30, -1}});
    f.axes[0].symptoms = {s};
    EXPECT_NE(WordFindings(f).summary.find("swapped since 2 min 0 s ago:"), std::string::npos)
        << WordFindings(f).summary;
}
