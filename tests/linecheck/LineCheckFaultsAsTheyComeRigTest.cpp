// Faults as a technician meets them, through the real scan cycle on the simulated rig: several at
// once on one axis or on both, set or repaired while the check runs, coming and going, on axes
// that turn one way, sweep or go back and forth by hand. Every row runs from several start
// positions, at several phases of the cycles against the motion and at several speeds; a row
// that holds for one of them only does not hold.

#include "FaultScenario.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

int IndexOf(int indicator) {
    return indicator >= 50 ? AzimuthLineCount + indicator - 50 : indicator;
}

LineFault Stuck(bool active) {
    return {active ? LineFaultKind::StuckActive : LineFaultKind::StuckInactive};
}

LineFault SwappedWith(int partner) {
    return {LineFaultKind::Swapped, partner};
}

// What a row asks of the findings at its end, and of every report along the way.
struct Expect {
    std::vector<std::pair<int, LineVerdict>> lines; // by indicator number: the verdict at the end
    std::vector<int> told;                          // lines whose stretches carry times
    std::vector<int> repaired;                      // never blamed once the repair is seen
    std::vector<std::string> says;                  // words of the verdict line at the end
    std::optional<std::pair<int, double>> namedBy;  // this line holds a fault from then on
};

struct ScenarioRow {
    FaultScenario scenario;
    Expect expect;
};

// Start positions, phases and speeds the rows run at.
const std::vector<ScenarioVariant>& Variants() {
    static const std::vector<ScenarioVariant> variants{
        {200, 0, 0, 1.0},   {17, 45, 130, 1.0}, {300, 80, 60, 0.8},  {95, 20, 210, 1.2},
        {250, 60, 35, 0.9}, {140, 5, 175, 1.1}, {333, 33, 250, 0.7}, {60, 70, 95, 1.3},
    };
    return variants;
}

std::vector<ScenarioRow> Rows() {
    const auto turning = Moving(Turning(5.0));
    const auto sweeping = Moving(SweepingBetween(0, 90, 3.0));
    std::vector<ScenarioRow> rows;
    // The two stuck lines of the issue: different levels, different groups.
    rows.push_back(
        {{"Az L3 stuck inactive and L6 stuck active",
          turning,
          sweeping,
          {{0, 3, Stuck(false)}, {0, 6, Stuck(true)}},
          120},
         {{{3, LineVerdict::StuckInactive}, {6, LineVerdict::StuckActive}},
          {},
          {},
          {"Az line L3 (Az-LB, pin 10) stuck inactive", "Az line L6 (Az-MB, pin 13) stuck active"},
          std::pair{3, 20.0}}});
    // Same level, same group.
    rows.push_back(
        {{"Az L1 and L3 stuck active",
          turning,
          sweeping,
          {{0, 1, Stuck(true)}, {0, 3, Stuck(true)}},
          120},
         {{{1, LineVerdict::StuckActive}, {3, LineVerdict::StuckActive}}, {}, {}, {}, {}}});
    // Neighbours, both stuck: the lines below tell.
    rows.push_back(
        {{"Az L4 and L5 stuck active",
          turning,
          sweeping,
          {{0, 4, Stuck(true)}, {0, 5, Stuck(true)}},
          150},
         {{{4, LineVerdict::StuckActive}, {5, LineVerdict::StuckActive}}, {}, {}, {}, {}}});
    // A stuck line and a swap on one axis.
    rows.push_back(
        {{"Az L2 stuck active, L6 and L7 swapped",
          turning,
          sweeping,
          {{0, 2, Stuck(true)}, {0, 6, SwappedWith(7)}},
          150},
         {{{2, LineVerdict::StuckActive}, {6, LineVerdict::Swapped}, {7, LineVerdict::Swapped}},
          {},
          {},
          {},
          {}}});
    // A stuck line on one axis, a swap on the other.
    rows.push_back(
        {{"Az L5 stuck inactive, El L52 and L54 swapped",
          turning,
          sweeping,
          {{0, 5, Stuck(false)}, {0, 52, SwappedWith(54)}},
          150},
         {{{5, LineVerdict::StuckInactive}, {52, LineVerdict::Swapped}, {54, LineVerdict::Swapped}},
          {},
          {},
          {"El lines L52 (El-LB, pin 12) and L54 (El-LB, pin 11) swapped"},
          {}}});
    // The swap of the issue, 30 healthy seconds after Reset.
    rows.push_back(
        {{"Az L4 and L5 swapped after 30 s", turning, sweeping, {{30, 4, SwappedWith(5)}}, 150},
         {{{4, LineVerdict::Swapped}, {5, LineVerdict::Swapped}},
          {4, 5},
          {},
          {"Az lines L4 (Az-LB, pin 11) and L5 (Az-MB, pin 15) swapped since"},
          {}}});
    rows.push_back(
        {{"El L53 stuck inactive after 30 s", turning, sweeping, {{30, 53, Stuck(false)}}, 150},
         {{{53, LineVerdict::StuckInactive}}, {53}, {}, {"stuck inactive since"}, {}}});
    // Repaired after 50 s: told as repaired, and the verdict line speaks of the rig as it is.
    rows.push_back(
        {{"Az L5 stuck inactive, repaired after 50 s",
          turning,
          sweeping,
          {{0, 5, Stuck(false)}, {50, 5, {}}},
          150},
         {{{5, LineVerdict::Repaired}}, {5}, {5}, {"No fault now.", "was stuck inactive"}, {}}});
    rows.push_back({{"Az L3 and L4 swapped, repaired after 50 s",
                     turning,
                     sweeping,
                     {{0, 3, SwappedWith(4)}, {50, 3, {}}},
                     150},
                    {{{3, LineVerdict::Repaired}, {4, LineVerdict::Repaired}},
                     {3, 4},
                     {3, 4},
                     {"No fault now.", "were swapped until"},
                     {}}});
    // A contact that comes and goes every 20 s.
    rows.push_back(
        {{"Az L4 stuck inactive every 20 s", turning, sweeping,
          ComesAndGoes(4, Stuck(false), 10, 20, 150), 150},
         {{{4, LineVerdict::Intermittent}}, {4}, {}, {"at times", "It comes and goes"}, {}}});
    // Swaps on every motion: the sweep of the issue, a turn one way, by hand back and forth
    // through the wrap, and two low lines that make no jump at all.
    rows.push_back(
        {{"El L51 and L52 swapped, sweeping", turning, sweeping, {{0, 51, SwappedWith(52)}}, 120},
         {{{51, LineVerdict::Swapped}, {52, LineVerdict::Swapped}}, {}, {}, {}, {}}});
    rows.push_back({{"El L50 and L53 swapped, turning",
                     turning,
                     Moving(Turning(3.0)),
                     {{0, 50, SwappedWith(53)}},
                     120},
                    {{{50, LineVerdict::Swapped}, {53, LineVerdict::Swapped}}, {}, {}, {}, {}}});
    rows.push_back({{"Az L2 and L6 swapped, by hand through the wrap",
                     ByHand(300, 150, 3.0),
                     sweeping,
                     {{0, 2, SwappedWith(6)}},
                     150},
                    {{{2, LineVerdict::Swapped}, {6, LineVerdict::Swapped}}, {}, {}, {}, {}}});
    rows.push_back(
        {{"Az L0 and L1 swapped, turning", turning, sweeping, {{0, 0, SwappedWith(1)}}, 120},
         {{{0, LineVerdict::Swapped}, {1, LineVerdict::Swapped}},
          {},
          {},
          {"Az lines L0 (Az-LB, pin 15) and L1 (Az-LB, pin 13) swapped"},
          {}}});
    return rows;
}

std::string Name(const ScenarioRow& row, const ScenarioVariant& v) {
    return row.scenario.name + " [" + v.Name() + "]";
}

} // namespace

TEST(LineCheckFaultsAsTheyComeRigTest, EachCauseIsNamedWithItsTimesAndTheMultiplexerNever) {
    for (const ScenarioRow& row : Rows()) {
        for (const ScenarioVariant& v : Variants()) {
            const std::string name = Name(row, v);
            LineCheckRigScene s;
            bool named = false;
            RunScenario(s, row.scenario, v, [&](const LineCheckReport& r, double seconds) {
                EXPECT_FALSE(Says(r, "multiplexer"))
                    << name << " at " << seconds << ": " << r.summary;
                if (row.expect.namedBy) {
                    const auto [line, by] = *row.expect.namedBy;
                    const bool holds =
                        IsFault(r.lines[static_cast<std::size_t>(IndexOf(line))].verdict);
                    EXPECT_TRUE(holds || !named) << name << ": taken back at " << seconds;
                    named = named || holds;
                    EXPECT_TRUE(named || seconds < by) << name << ": not named by " << by << " s";
                }
            });
            const LineCheckFindings f = s.check.Findings();
            const LineCheckReport r = WordFindings(f);
            for (const auto& [line, verdict] : row.expect.lines) {
                const LineReport& l = r.lines[static_cast<std::size_t>(IndexOf(line))];
                EXPECT_EQ(l.verdict, verdict)
                    << name << ": " << l.name << " " << l.verdictText << " / " << r.summary;
            }
            for (const int line : row.expect.told) {
                EXPECT_FALSE(f.lines[static_cast<std::size_t>(IndexOf(line))].stretches.Empty())
                    << name << ": L" << line << " without its times / " << r.summary;
            }
            for (const int line : row.expect.repaired) {
                EXPECT_FALSE(IsFault(r.lines[static_cast<std::size_t>(IndexOf(line))].verdict))
                    << name << ": L" << line << " blamed after its repair / " << r.summary;
            }
            for (const std::string& words : row.expect.says) {
                EXPECT_TRUE(Says(r, words)) << name << ": " << r.summary;
            }
            // No line outside the faults is blamed.
            for (const LineReport& l : r.lines) {
                bool faulty = false;
                for (const auto& [line, verdict] : row.expect.lines) {
                    faulty = faulty || IndexOf(line) == static_cast<int>(&l - &r.lines[0]);
                }
                EXPECT_TRUE(faulty || !IsFault(l.verdict))
                    << name << ": " << l.name << " " << l.verdictText << " / " << r.summary;
            }
        }
    }
}

// Healthy encoders turning at up to 6 steps a second ask for no slower turn in their first
// cycles either, looked at after every cycle.
TEST(LineCheckFaultsAsTheyComeRigTest, NoSpeedAdviceInTheFirstCycles) {
    for (const HealthyEncoder& e : HealthyEncoders()) {
        for (const ScenarioVariant& v : Variants()) {
            LineCheckRigScene s;
            e.arrange(s);
            FaultScenario healthy{
                "healthy", Moving(Turning(5.0)), Moving(SweepingBetween(0, 90, 3.0)), {}, 30};
            RunScenario(
                s, healthy, v,
                [&](const LineCheckReport& r, double seconds) {
                    EXPECT_FALSE(Says(r, "turn slower"))
                        << e.name << " [" << v.Name() << "] at " << seconds << ": " << r.summary;
                    EXPECT_EQ(Blamed(r), "") << e.name << " [" << v.Name() << "]";
                },
                1);
        }
    }
}
