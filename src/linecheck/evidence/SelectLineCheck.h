#pragma once

#include "CodeTable.h"
#include "EncoderWiring.h"

#include <array>
#include <cstdint>
#include <optional>

// A broken select line of the multiplexer: control bit `bit` seen at `level` whatever the port
// writes. Each group the scan cycle selects is then routed by the value the multiplexer sees:
// its own, another group (`source`), or none (every line reads inactive).
struct SelectLineFault {
    int bit = 0;
    int level = 0;
    // By the scan cycle's group order (WiringGroups): the group whose lines it shows; -1 none.
    std::array<int, GroupCount> source{};
    bool Misrouted(int group) const { return source[static_cast<std::size_t>(group)] != group; }
    bool operator==(const SelectLineFault&) const = default;
};

// Watches the five group values cycle by cycle for the signature of a broken select line: for
// one of the six (bit, level), every group it misroutes reads its source's lines (or none of its
// lines is ever active, when it routes none), and the record shows that this is no coincidence:
// a misrouted group follows a source that went through several of its values, or kept still
// while a group of higher lines of its axis did (a motion through two edges of the higher lines
// goes through every value of the lower ones). A group resting on an edge goes to and fro
// between two values: that tells nothing. A group read in the source's place is read at another
// moment of the cycle, and without the latch the source may have moved on by a step or two
// meanwhile: it reads the source's lines when at most two of its five lines differ from the
// source's, in every cycle.
//
// A copy of a source that never changes keeps still; so does a healthy group while its axis
// moves inside one of its values. What tells them apart is the group below it on its axis: in
// BCD, where its lines change from 19 to 20 (or back), a step also changes lines of the group
// above, so a group below that carried across such a step TellingCarries times one way, never
// back, while the group above kept still, has a group above that does not follow. A line of the
// group above that is stuck still leaves its other lines to change over such a motion. In Gray
// a step changes one line, so only a wrap over several lines (359 -> 0 at 360 steps) is such a
// change.
class SelectLineCheck {
public:
    static constexpr int TellingChanges = 4; // changes of a source that a copy follows
    static constexpr int TellingValues = 3;  // values a group goes through
    static constexpr int MovedOnLines = 2;   // lines a copy may differ in from its source
    static constexpr int TellingCarries = 3; // carries of the group below, all one way

    SelectLineCheck() = default;
    // With the axes' code tables (null: the axis is not judged), the carries of each group into
    // the one above are known.
    SelectLineCheck(const CodeTable* azimuth, const CodeTable* elevation);

    void Feed(std::uint16_t azWord, std::uint16_t elWord);
    // Cycles are missing before the next one: no change or carry is counted across the gap.
    void Gap() { afterGap_ = true; }
    std::optional<SelectLineFault> Fault() const;

    // The group routed when the multiplexer sees control bit `bit` at `level`.
    static SelectLineFault Predicted(int bit, int level);

private:
    int cycles_ = 0;
    bool afterGap_ = false;
    std::array<std::uint8_t, GroupCount> last_{};
    std::array<int, GroupCount> changes_{};
    std::array<bool, GroupCount> everActive_{};
    std::array<std::uint32_t, GroupCount> values_{}; // bit v: the group read value v
    // [g][h]: group g read as group h, give or take MovedOnLines, in every cycle.
    std::array<std::array<bool, GroupCount>, GroupCount> near_{};
    // [g][a]: bit b set when the group below g going from value a to value b in one or two
    // steps up (down) always changes lines of g too.
    std::array<std::array<std::uint32_t, 32>, GroupCount> carryUp_{}, carryDown_{};
    // Such changes of the group below each group, seen so far.
    std::array<int, GroupCount> carriesUp_{}, carriesDown_{};
};
