// The wiggle test on the simulated rig through the real scan cycle and port component, in
// virtual time, with the UI thread's poll running once a millisecond as it does while idle.

#include "ScanHarness.h"
#include "SimulatedRig.h"
#include "VirtualClock.h"
#include "WiggleTest.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

class WiggleRig : public testing::Test {
protected:
    WiggleRig() : rig(clock.Clock()) {
        ResetLptUnit(); // before the harness's port component selects port 1
        scan.emplace(rig, &clock);
        SetModes(scan->modes, true, false, true, false);
        // Every wait of the cycle polls once a millisecond, as the idle UI thread does.
        scan->context.sleep = [this](unsigned ms) {
            for (unsigned i = 0; i < ms; ++i) {
                clock.AdvanceMs(1);
                scan->Poll();
            }
        };
        rig.SetAzimuth(123);
        rig.SetElevation(45);
        rig.SeedFloating(11);
    }

    // Runs cycles, each fed to the test; returns the glitch lines seen over all of them.
    std::uint32_t Run(int cycles) {
        std::uint32_t glitches = 0;
        for (int i = 0; i < cycles; ++i) {
            const std::size_t before = scan->sink.cycles.size();
            scan->RunCycle();
            EXPECT_EQ(scan->sink.cycles.size(), before + 1) << "cycle " << i << " was stale";
            glitches |= scan->sink.cycles.back().GlitchLines;
            test.Take(scan->sink.cycles.back());
        }
        return glitches;
    }

    VirtualClock clock;
    SimulatedRig rig;
    std::optional<ScanHarness> scan;
    WiggleTest test{clock.Clock()};
};

TEST_F(WiggleRig, AStandingRigWithoutFaultsGivesNoEventAndNoGlitch) {
    test.Start();
    EXPECT_EQ(Run(20), 0u);
    EXPECT_EQ(test.Events(), 0);
    EXPECT_EQ(test.Findings().state, WiggleState::Running);
}

TEST_F(WiggleRig, AFloatingLineOnAStandingRigCountsAsEventsOfThatLineAlone) {
    const int l57 = AzimuthLineCount + 7;
    ASSERT_TRUE(rig.SetLineFault(57, {LineFaultKind::Floating, -1}));
    test.Start();
    // The poll reads the floating line about 45 times in its group's window: it changes there
    // in every cycle, even when the level the cycle takes happens to stay.
    EXPECT_EQ(Run(20), 1u << l57);
    const WiggleFindings f = test.Findings();
    EXPECT_EQ(f.state, WiggleState::Running);
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0].line, l57);
    EXPECT_EQ(f.lines[0].events, 19); // every cycle after the first, which gives the levels
    ASSERT_EQ(f.suspects.size(), 1u);
    EXPECT_EQ(f.suspects[0].pattern, WigglePattern::OneLine);
}

TEST_F(WiggleRig, ATurningAxisPausesTheTestInsteadOfCounting) {
    test.Start();
    Run(3);
    rig.StartMotion();
    Run(10);
    EXPECT_EQ(test.Findings().state, WiggleState::Paused);
    EXPECT_LE(test.Events(), 1); // an elevation step before its count shows is an event yet
}

} // namespace
