// Wiring faults of the simulated rig as the program sees them: the real scan cycle, port
// component and decoding, in virtual time. Every expected value is worked out by hand from the
// encoder's code and the fault; the comments show how.

#include "ScanHarness.h"
#include "SimulatedRig.h"
#include "VirtualClock.h"
#include "WithheldPollHarness.h"

#include <bit>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>

namespace {

using namespace std::chrono_literals;

// The group values as the window shows them (with their weights: Az-MB and El-HB count the
// group's lines 32..512, Az-HB 1024..16384), the decoded words and the angle texts.
struct Expected {
    std::uint16_t azLB, azMB, azHB, elLB, elHB;
    std::int32_t azBin, elBin;
    const char* azText;
    const char* elText;
};

void ExpectCycle(const ShownCycle& shown, const Expected& e, const std::string& name) {
    EXPECT_EQ(shown.Groups.AzLB(), e.azLB) << name;
    EXPECT_EQ(shown.Groups.AzMB(), e.azMB) << name;
    EXPECT_EQ(shown.Groups.AzHB(), e.azHB) << name;
    EXPECT_EQ(shown.Groups.ElLB(), e.elLB) << name;
    EXPECT_EQ(shown.Groups.ElHB(), e.elHB) << name;
    EXPECT_EQ(shown.AzBin, e.azBin) << name;
    EXPECT_EQ(shown.ElBin, e.elBin) << name;
    EXPECT_EQ(shown.AzDegStr, e.azText) << name;
    EXPECT_EQ(shown.ElDegStr, e.elText) << name;
}

// A fresh rig on a virtual clock and a scan harness on it, both axes read in the rig's code
// with 360 pulses per turn.
class RigScene {
public:
    explicit RigScene(EncoderCode code) : rig_(clock_.Clock()) {
        ResetLptUnit(); // before the harness's port component selects port 1
        scan_.emplace(rig_, &clock_);
        rig_.SetAzimuthCode(code);
        rig_.SetElevationCode(code);
        const bool gray = code == EncoderCode::Gray;
        SetModes(scan_->modes, gray, !gray, gray, !gray);
    }

    SimulatedRig& Rig() { return rig_; }
    ScanHarness& Scan() { return *scan_; }
    const ShownCycle& RunCycle() {
        scan_->RunCycle();
        return scan_->sink.cycles.back();
    }

private:
    VirtualClock clock_;
    SimulatedRig rig_;
    std::optional<ScanHarness> scan_;
};

LineFault Stuck(bool active) {
    return {active ? LineFaultKind::StuckActive : LineFaultKind::StuckInactive, -1};
}

LineFault SwappedWith(int partner) {
    return {LineFaultKind::Swapped, partner};
}

MultiplexerFaults BrokenSelect(int bit, int level) {
    return {false, bit, level, false};
}

// An excess-Gray encoder of 360 steps with the symmetric excess 76 puts out the codes of
// 76..435; read with excess 76 each step is one line apart, the wrap from 359 to 0 included.
TEST(RigFaultScanTest, ExcessGrayWrapsOneLineAtATimeAndDecodesExactly) {
    struct Row {
        int position;
        std::int32_t gray;        // Gray of position + 76
        std::uint16_t lowB, midB; // its two lower groups as the window shows them
        std::int32_t bin;         // the decoded word, before the excess is taken off
        const char* text;
    };
    const Row rows[] = {
        {358, 363, 11, 352, 434, "358.0"}, // 434: Gray 1 0110 1011
        {359, 362, 10, 352, 435, "359.0"}, // 435: Gray 1 0110 1010
        {0, 106, 10, 96, 76, " 0.0"},      //  76: Gray 0 0110 1010
        {1, 107, 11, 96, 77, " 1.0"},      //  77: Gray 0 0110 1011
    };
    RigScene scene(EncoderCode::Gray);
    for (RigAxis axis : {RigAxis::Azimuth, RigAxis::Elevation}) {
        scene.Rig().SetExcess(axis, 76);
    }
    scene.Scan().values.AzExcess = 76;
    scene.Scan().values.ElExcess = 76;
    std::int32_t previous = -1;
    for (const Row& row : rows) {
        scene.Rig().SetAzimuth(row.position);
        scene.Rig().SetElevation(row.position);
        const ShownCycle shown = scene.RunCycle();
        const std::string name = "at " + std::to_string(row.position);
        ExpectCycle(
            shown,
            {row.lowB, row.midB, 0, row.lowB, row.midB, row.bin, row.bin, row.text, row.text},
            name);
        EXPECT_EQ(shown.AzGray, row.gray) << name;
        EXPECT_EQ(shown.ElGray, row.gray) << name;
        if (previous >= 0) {
            EXPECT_EQ(std::popcount(static_cast<unsigned>(previous ^ shown.AzGray)), 1) << name;
        }
        previous = shown.AzGray;
    }
}

struct FaultRow {
    const char* name;
    std::function<void(SimulatedRig&)> inject;
    Expected expected;
};

// Azimuth 300 (Gray 442 = 01101 11010: Az-LB 26, Az-MB 13 x 32 = 416, Az-HB 0), elevation 45
// (Gray 59 = 00001 11011: El-LB 27, El-HB 32). Decoding a Gray word: each bit is the XOR of the
// word's bits at and above it.
TEST(RigFaultScanTest, EachFaultInGrayShowsAsWorkedOut) {
    const FaultRow rows[] = {
        {"healthy", [](SimulatedRig&) {}, {26, 416, 0, 27, 32, 300, 45, "300.0", "45.0"}},
        // Az-LB 11011: word 443 decodes to 301.
        {"L0 stuck active",
         [](SimulatedRig& r) { r.SetLineFault(0, Stuck(true)); },
         {27, 416, 0, 27, 32, 301, 45, "301.0", "45.0"}},
        // Az-MB 00101: word 186 = 0 1011 1010 decodes to 211.
        {"L8 stuck inactive",
         [](SimulatedRig& r) { r.SetLineFault(8, Stuck(false)); },
         {26, 160, 0, 27, 32, 211, 45, "211.0", "45.0"}},
        // Az-HB 00100: word 4096 + 442; bits 12..9 decode to 1111, and the set bit above
        // inverts the lower nine: 511 - 300 = 211, so 7680 + 211 = 7891.
        {"L12 stuck active",
         [](SimulatedRig& r) { r.SetLineFault(12, Stuck(true)); },
         {26, 416, 4096, 27, 32, 7891, 45, "7891.", "45.0"}},
        // El-HB 00000: word 27 = 11011 decodes to 18.
        {"L55 stuck inactive",
         [](SimulatedRig& r) { r.SetLineFault(55, Stuck(false)); },
         {26, 416, 0, 27, 0, 300, 18, "300.0", "18.0"}},
        // El-LB 11111: word 63 decodes to 42.
        {"L52 stuck active",
         [](SimulatedRig& r) { r.SetLineFault(52, Stuck(true)); },
         {26, 416, 0, 31, 32, 300, 42, "300.0", "42.0"}},
        // Within Az-LB: 11010 becomes 11100, word 444 decodes to 296.
        {"L1 swapped with L2",
         [](SimulatedRig& r) { r.SetLineFault(1, SwappedWith(2)); },
         {28, 416, 0, 27, 32, 296, 45, "296.0", "45.0"}},
        // Across groups: L4 (low) and L9 (high) exchange; Az-LB 01010, Az-MB 11101, word 938
        // decodes to 716.
        {"L4 swapped with L9",
         [](SimulatedRig& r) { r.SetLineFault(4, SwappedWith(9)); },
         {10, 928, 0, 27, 32, 716, 45, "716.0", "45.0"}},
        // Across axes: L0 (high) and L50 (low) exchange; Az-LB 11011 gives 301, El-LB 11010
        // gives word 58, which decodes to 44.
        {"L0 swapped with L50",
         [](SimulatedRig& r) { r.SetLineFault(0, SwappedWith(50)); },
         {27, 416, 0, 26, 32, 301, 44, "301.0", "44.0"}},
        {"unplugged",
         [](SimulatedRig& r) {
             r.SetMultiplexerFaults({true, -1, 0, false});
         },
         {0, 0, 0, 0, 0, 0, 0, " 0.0", " 0.0"}},
        // A standing rig looks the same through a broken latch.
        {"latch broken",
         [](SimulatedRig& r) {
             r.SetMultiplexerFaults({false, -1, 0, true});
         },
         {26, 416, 0, 27, 32, 300, 45, "300.0", "45.0"}},
        // The cycle's 3, 2, 1, 0, 7, 6, 5 are seen as 3, 3, 1, 1, 7, 7, 5: Az-LB reads nothing,
        // Az-HB reads Az-MB, El-HB reads El-LB. Word 13 x 1024 + 13 x 32 = 13728 decodes to
        // 9920; 27 x 32 + 27 = 891 to 594.
        {"select bit 0 stuck at 1",
         [](SimulatedRig& r) { r.SetMultiplexerFaults(BrokenSelect(0, 1)); },
         {0, 416, 13312, 27, 864, 9920, 594, "9920.", "594.0"}},
        // Seen as 2, 2, 0, 0, 6, 6, 4: no latch, no release; Az-MB reads Az-HB, El-LB reads
        // El-HB. Word 26 decodes to 19, word 33 to 62.
        {"select bit 0 stuck at 0",
         [](SimulatedRig& r) { r.SetMultiplexerFaults(BrokenSelect(0, 0)); },
         {26, 0, 0, 1, 32, 19, 62, "19.0", "62.0"}},
        // Seen as 3, 2, 3, 2, 7, 6, 7: latches again in mid-cycle and never releases; Az-MB
        // reads nothing, Az-HB reads Az-LB. Word 26 x 1024 + 26 = 26650 decodes to 20460.
        {"select bit 1 stuck at 1",
         [](SimulatedRig& r) { r.SetMultiplexerFaults(BrokenSelect(1, 1)); },
         {26, 0, 26624, 27, 32, 20460, 45, "20460", "45.0"}},
        // Seen as 3, 2, 1, 0, 3, 2, 1: El-LB reads nothing, El-HB reads Az-LB. Word 26 x 32 =
        // 832 decodes to 639.
        {"select bit 2 stuck at 0",
         [](SimulatedRig& r) { r.SetMultiplexerFaults(BrokenSelect(2, 0)); },
         {26, 416, 0, 0, 832, 300, 639, "300.0", "639.0"}},
    };
    for (const FaultRow& row : rows) {
        RigScene scene(EncoderCode::Gray);
        scene.Rig().SetAzimuth(300);
        scene.Rig().SetElevation(45);
        row.inject(scene.Rig());
        ExpectCycle(scene.RunCycle(), row.expected, row.name);
    }
}

// Azimuth 259 (BCD 0x259 = 10010 11001: Az-LB 25, Az-MB 18 x 32 = 576; BCD weights of Az-LB's lines
// 1, 2, 4, 8, 10 and of Az-MB's 20, 40, 80, 100, 200), elevation 87 (BCD 0x087 = 00100 00111: El-LB
// 7, El-HB 4 x 32 = 128).
TEST(RigFaultScanTest, EachFaultInBcdShowsAsWorkedOut) {
    const FaultRow rows[] = {
        {"healthy", [](SimulatedRig&) {}, {25, 576, 0, 7, 128, 259, 87, "259.0", "87.0"}},
        // L4 carries the tens' 1 (weight 10).
        {"L4 stuck inactive",
         [](SimulatedRig& r) { r.SetLineFault(4, Stuck(false)); },
         {9, 576, 0, 7, 128, 249, 87, "249.0", "87.0"}},
        // L53 adds 8 to the units digit 7: an invalid digit 15, summed as it comes.
        {"L53 stuck active",
         [](SimulatedRig& r) { r.SetLineFault(53, Stuck(true)); },
         {25, 576, 0, 15, 128, 259, 95, "259.0", "95.0"}},
        // L9 (200, low) and L10 (400, high) exchange across groups.
        {"L9 swapped with L10",
         [](SimulatedRig& r) { r.SetLineFault(9, SwappedWith(10)); },
         {25, 64, 1024, 7, 128, 459, 87, "459.0", "87.0"}},
        // L1 (2, high) and L50 (1, low) exchange across axes.
        {"L1 swapped with L50",
         [](SimulatedRig& r) { r.SetLineFault(1, SwappedWith(50)); },
         {27, 576, 0, 6, 128, 261, 86, "261.0", "86.0"}},
        {"unplugged",
         [](SimulatedRig& r) {
             r.SetMultiplexerFaults({true, -1, 0, false});
         },
         {0, 0, 0, 0, 0, 0, 0, " 0.0", " 0.0"}},
        // El-HB reads Az-LB's 11001 on its lines of weight 20, 100 and 200.
        {"select bit 2 stuck at 0",
         [](SimulatedRig& r) { r.SetMultiplexerFaults(BrokenSelect(2, 0)); },
         {25, 576, 0, 0, 800, 259, 320, "259.0", "320.0"}},
    };
    for (const FaultRow& row : rows) {
        RigScene scene(EncoderCode::Bcd);
        scene.Rig().SetAzimuth(259);
        scene.Rig().SetElevation(87);
        row.inject(scene.Rig());
        ExpectCycle(scene.RunCycle(), row.expected, row.name);
    }
}

// L0 floats on the Gray rig of azimuth 300 and elevation 45: Az-LB reads 26 or 27, everything
// else as on a healthy rig.
TEST(RigFaultScanTest, FloatingLineTakesBothLevelsAndDisturbsNothingElse) {
    RigScene scene(EncoderCode::Gray);
    scene.Rig().SetAzimuth(300);
    scene.Rig().SetElevation(45);
    scene.Rig().SetLineFault(0, {LineFaultKind::Floating, -1});
    scene.Rig().SeedFloating(20261215);
    std::set<std::int32_t> seen;
    for (int cycle = 0; cycle < 12; ++cycle) {
        const ShownCycle shown = scene.RunCycle();
        const bool low = shown.Groups.AzLB() == 27;
        const std::string name = "cycle " + std::to_string(cycle);
        ExpectCycle(shown,
                    {low ? std::uint16_t{27} : std::uint16_t{26}, 416, 0, 27, 32, low ? 301 : 300,
                     45, low ? "301.0" : "300.0", "45.0"},
                    name);
        seen.insert(shown.AzBin);
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{300, 301}));
}

// Azimuth turning at 100 steps per second from 20. The latch holds 20 (Gray 30: Az-LB 11110)
// for all groups. Broken, each group shows the encoder at its own read: Az-LB 70 ms after the
// cycle opens (27, Gray 22: 10110), Az-MB at 120 ms (32, Gray 48: 00001 10000), Az-HB at 170
// ms (37, Gray 55: 00000). The mixed word 32 + 22 = 54 decodes to 36, none of the three.
TEST(RigFaultScanTest, BrokenLatchMixesInstantsOnAMovingRig) {
    for (const bool broken : {false, true}) {
        RigScene scene(EncoderCode::Gray);
        scene.Rig().SetAzimuth(20);
        scene.Rig().SetElevation(45);
        scene.Rig().SetMotion(RigAxis::Azimuth, {MotionKind::Turning, 100.0, 0, 0});
        scene.Rig().SetMultiplexerFaults({false, -1, 0, broken});
        const Expected expected = broken ? Expected{22, 32, 0, 27, 32, 36, 45, "36.0", "45.0"}
                                         : Expected{30, 0, 0, 27, 32, 20, 45, "20.0", "45.0"};
        ExpectCycle(scene.RunCycle(), expected, broken ? "latch broken" : "latch working");
    }
}

// The rig's multiplexer takes its time to route a group after a select: for the first half of
// it the lines show the group before, then a mix of the two, then the new group.
TEST(RigSettleTest, AfterASelectTheLinesShowTheOldGroupThenAMixThenTheNew) {
    VirtualClock clock;
    SimulatedRig rig(clock.Clock());
    rig.SetAzimuth(0b101010101010101); // Gray words of unlike groups
    rig.SetSelectSettle(std::chrono::milliseconds(30));
    rig.OutWord(SimulatedRig::Base + 2, 2); // Az-LB
    clock.AdvanceMs(40);
    const std::uint8_t lb = rig.StatusByte();
    rig.OutWord(SimulatedRig::Base + 2, 1); // Az-MB
    EXPECT_EQ(rig.StatusByte(), lb) << "at once: the old group";
    clock.AdvanceMs(14);
    EXPECT_EQ(rig.StatusByte(), lb);
    clock.AdvanceMs(40);
    const std::uint8_t mb = rig.StatusByte();
    ASSERT_NE((mb ^ lb) & 0xF8, 0) << "the two groups must differ to tell them apart";
    rig.OutWord(SimulatedRig::Base + 2, 2);
    clock.AdvanceMs(20);
    EXPECT_EQ(rig.StatusByte(), (lb & 0xA8) | (mb & ~0xA8 & 0xFF)) << "a mix";
    clock.AdvanceMs(10);
    EXPECT_EQ(rig.StatusByte(), lb);
}

// The UI thread's poll stalls just after a group's select, so that its last read was taken
// while the multiplexer still settled: the group must wait for a read a settle time after its
// select, never take that one. Each group in turn, on a rig whose groups all differ.
TEST(RigSettleTest, NoReadTakenWhileTheMultiplexerSettlesIsUsed) {
    using namespace std::chrono_literals;
    for (int stalled = 0; stalled < 5; ++stalled) {
        SCOPED_TRACE("stalled after the select of group " + std::to_string(stalled));
        ResetLptUnit();
        VirtualClock clock;
        SimulatedRig rig(clock.Clock());
        rig.SetAzimuth(123);
        rig.SetElevation(45);
        rig.SetSelectSettle(30ms);
        WithheldPollHarness scan(rig, &clock);
        scan.pollEveryMs = 1;
        const auto select = clock.Now() + std::chrono::milliseconds(LatchSettleMs) +
                            stalled * std::chrono::milliseconds(GroupSettleMs);
        scan.WithholdPoll(select + 5ms, select + 60ms);
        scan.RunCycle();
        ASSERT_EQ(scan.sink.cycles.size(), 1u);
        const ShownCycle& shown = scan.sink.cycles[0];
        EXPECT_EQ(shown.AzBin, rig.LatchedAzimuth());
        EXPECT_EQ(shown.ElBin, rig.LatchedElevation());
        EXPECT_EQ(shown.AzBin, 123);
        EXPECT_EQ(shown.ElBin, 45);
        EXPECT_GT(scan.steps, 0u) << "the stalled group waited for a fresh read";
    }
}

} // namespace
