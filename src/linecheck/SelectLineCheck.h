#pragma once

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
class SelectLineCheck {
public:
    static constexpr int TellingChanges = 4; // changes of a source that a copy follows
    static constexpr int TellingValues = 3;  // values a group goes through
    static constexpr int MovedOnLines = 2;   // lines a copy may differ in from its source

    void Feed(std::uint16_t azWord, std::uint16_t elWord);
    std::optional<SelectLineFault> Fault() const;

    // The group routed when the multiplexer sees control bit `bit` at `level`.
    static SelectLineFault Predicted(int bit, int level);

private:
    int cycles_ = 0;
    std::array<std::uint8_t, GroupCount> last_{};
    std::array<int, GroupCount> changes_{};
    std::array<bool, GroupCount> everActive_{};
    std::array<std::uint32_t, GroupCount> values_{}; // bit v: the group read value v
    // [g][h]: group g read as group h, give or take MovedOnLines, in every cycle.
    std::array<std::array<bool, GroupCount>, GroupCount> near_{};
};
